#!/usr/bin/env bash
# Installs every Debian package the host needs to build, test and run.
# Idempotent: does nothing when everything is already present.
# `scripts/install-deps.sh arm64` adds the arm64 cross compiler and qemu-user (for `make test-arm64`);
# `scripts/install-deps.sh bench` adds LOVE and LuaSocket, references of `make bench`'s comparison table.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang clang-format git ccache
  libluajit2-5.1-dev lua-lpeg-dev lua-cjson-dev
  libssl-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev ca-certificates
  libasio-dev libpcre2-dev
  libsdl2-dev libsdl2-ttf-dev
  libopenal-dev libsndfile1-dev
  libstb-dev libutfcpp-dev libbackward-cpp-dev libdw-dev
  libprotobuf-dev protobuf-compiler liblz4-dev
  libfmt-dev libspdlog-dev libcli11-dev
  fonts-dejavu-core fonts-wqy-microhei
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  openssl python3
  # tests only: the remote console's page in a real headless browser, a window under a virtual X
  # server, and a protobuf peer written with Python's own protobuf library
  chromium chromium-driver python3-selenium xvfb xauth python3-protobuf
)
case "${1:-}" in
  arm64) packages+=(g++-aarch64-linux-gnu qemu-user) ;;
  # LOVE is a reference of the benchmark table only. Its LuaJIT dependency is met by libluajit2 (a
  # plain `luajit` package would replace libluajit2-5.1-dev, which the build needs).
  bench) packages+=(love lua-socket) ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
