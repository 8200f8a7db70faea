#!/usr/bin/env bash
# Runs the test suite of the common Lua protobuf module against our "pb", inside a real game: packs
# the suite's scripts (read from SUITE_DIR, left where they are) with a small runner module into a
# test game in a scratch folder, runs it headless with kestrune and prints the suite's own report.
# Exit status: 0 when every test passed, 1 when one failed, 2 for bad arguments.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/pb-conformance.sh SUITE_DIR [--kestrune PATH] [--keep] [--skip-missing]

Packs the protobuf module's test suite found in SUITE_DIR (test.lua, luaunit.lua, protoc.lua,
serpent.lua) into a test game and runs it with `kestrune run --headless`.

  --kestrune PATH   the kestrune executable (default: $KESTRUNE, else build/dev/app/kestrune)
  --keep            keep the scratch folder (the game, its packed content and the run's files)
  --skip-missing    exit 77 (a skipped test for ctest) when SUITE_DIR does not exist
EOF
}

root=$(cd "$(dirname "$0")/.." && pwd)
suite=
kestrune=${KESTRUNE:-$root/build/dev/app/kestrune}
keep=0
skip_missing=0
while [ $# -gt 0 ]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --kestrune) kestrune=${2:?--kestrune needs a path}; shift ;;
    --keep) keep=1 ;;
    --skip-missing) skip_missing=1 ;;
    -*) echo "pb-conformance: unknown option $1 (see --help)" >&2; exit 2 ;;
    *)
      if [ -n "$suite" ]; then echo "pb-conformance: one SUITE_DIR only (see --help)" >&2; exit 2; fi
      suite=$1 ;;
  esac
  shift
done
if [ -z "$suite" ]; then echo "pb-conformance: SUITE_DIR missing (see --help)" >&2; exit 2; fi
if [ ! -d "$suite" ]; then
  if [ "$skip_missing" -eq 1 ]; then echo "pb-conformance: skipped, no suite at $suite"; exit 77; fi
  echo "pb-conformance: no suite folder at $suite" >&2
  exit 2
fi
for file in test.lua luaunit.lua protoc.lua serpent.lua; do
  if [ ! -f "$suite/$file" ]; then echo "pb-conformance: $suite has no $file" >&2; exit 2; fi
done
if [ ! -x "$kestrune" ]; then
  echo "pb-conformance: no kestrune executable at $kestrune (build it, or pass --kestrune)" >&2
  exit 2
fi
kestrune=$(cd "$(dirname "$kestrune")" && pwd)/$(basename "$kestrune")  # the game runs in a folder of its own

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pb-conformance.XXXXXX")
if [ "$keep" -eq 1 ]; then
  echo "pb-conformance: scratch folder $scratch"
else
  trap 'rm -rf "$scratch"' EXIT
fi
game=$scratch/game
scripts=$game/Assets/MainGame/Scripts/Lua
mkdir -p "$scripts/Core/Common" "$scratch/work"
cat >"$game/content.json" <<'EOF'
{"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}}
EOF
cp "$suite/luaunit.lua" "$suite/protoc.lua" "$suite/serpent.lua" "$scripts/"

# test.lua without the two parts that assume a stand-alone interpreter: the runner block at its end
# (run by our runner module instead) and the io.popen check that starts a child interpreter.
awk '
  /^if _VERSION == "Lua 5.1" and not _G.jit then$/ { runner = 1 }
  runner { if ($0 == "end") runner = 0; cut_runner = 1; next }
  /local fh = assert\(io\.popen\(arg\[-1\]/ { popen = 1 }
  popen { if ($0 ~ /fh:close\(\)/) popen = 0; cut_popen = 1; next }
  { print }
  END { if (!cut_runner || !cut_popen || runner || popen) exit 3 }
' "$suite/test.lua" >"$scripts/test.lua" || {
  echo "pb-conformance: $suite/test.lua does not have the runner block or the io.popen check this script cuts" >&2
  exit 2
}

cat >"$scripts/Core/Common/Main.lua" <<'EOF'
-- Runs the protobuf suite once at start-up and quits with its outcome.
local Main = {}

function Main.start()
    local lu = require("luaunit")
    local ok, loaded = pcall(require, "test")
    if not ok then
        print("pb-conformance: the suite did not load: " .. tostring(loaded))
        Engine.Application.Quit(1)
        return
    end
    local failed = lu.LuaUnit.run("--verbose")
    Engine.Application.Quit(failed == 0 and 0 or 1)
end

return Main
EOF

if ! "$kestrune" pack "$game" "$scratch/content" >"$scratch/pack.log" 2>&1; then
  cat "$scratch/pack.log" >&2
  echo "pb-conformance: packing the test game failed" >&2
  exit 1
fi
# The suite writes and reads .proto files in the working folder.
status=0
(cd "$scratch/work" && "$kestrune" run --content "$scratch/content" --headless --frames 1000) || status=$?
if [ "$status" -ne 0 ]; then
  echo "pb-conformance: FAILED (kestrune exited with $status)" >&2
  exit 1
fi
