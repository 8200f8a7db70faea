#!/usr/bin/env bash
# Makes the arm64 target folder for the cross build: downloads the arm64 packages of every library the
# build links (and what they depend on) and unpacks them into a sysroot folder. Nothing is installed
# system-wide: installing ":arm64" -dev packages could force upgrades of the machine's own libc and
# OpenSSL. Architecture-independent headers (nlohmann-json, Asio, CLI11, ...) come from the host.
# Usage: scripts/arm64-sysroot.sh <sysroot-dir>. Idempotent: a finished sysroot is left alone.
set -euo pipefail

sysroot=${1:?usage: $0 <sysroot-dir>}
stamp="$sysroot/.complete"
libraries=(
  libluajit2-5.1-dev lua-lpeg-dev lua-cjson-dev
  libssl-dev libsqlite3-dev libcurl4-openssl-dev libpcre2-dev
  libsdl2-dev libsdl2-ttf-dev libopenal-dev libsndfile1-dev
  libprotobuf-dev liblz4-dev libfmt-dev libspdlog-dev libstb-dev libdw-dev libutfcpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
)
# The C library's headers and start files come with the cross compiler; a second copy in the sysroot
# would shadow them. Its run-time libraries (libc6) are still unpacked for the emulator.
excluded='^(libc6-dev|linux-libc-dev|libcrypt-dev|libc-dev-bin|dpkg|install-info|perl-base|debconf|tar)$'

if [ -f "$stamp" ]; then exit 0; fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  # Lets apt see the arm64 package lists; nothing of arm64 is installed.
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
  "${sudo_cmd[@]}" apt-get update -q
elif ! apt-cache show libc6:arm64 >/dev/null 2>&1; then
  "${sudo_cmd[@]}" apt-get update -q
fi

mapfile -t packages < <(
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${libraries[@]/%/:arm64}" 2>/dev/null |
    grep -E '^[a-z0-9][^ ]*:arm64$' | sed 's/:arm64$//' | grep -Ev "$excluded" | sort -u)

debs="$sysroot.debs"
mkdir -p "$debs" "$sysroot"
echo "arm64 sysroot: ${#packages[@]} packages into $sysroot"
(cd "$debs" && apt-get download -q "${packages[@]/%/:arm64}" 2>&1 | grep -Ev '^(Get:|W: Download is performed unsandboxed)' || true)
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done

# Absolute symlinks in the packages (libfoo.so -> /lib/...) must point into the sysroot.
find "$sysroot" -type l -lname '/*' | while read -r link; do
  target=$(readlink "$link")
  case "$target" in "$sysroot"/*) continue ;; esac
  ln -sfn "$sysroot$target" "$link"
done
touch "$stamp"
