#!/usr/bin/env bash
# Configures and builds the project. BUILD_DIR (default build) and KV_SANITIZE=1 may be set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build}
san=OFF
[ "${KV_SANITIZE:-0}" = 1 ] && san=ON
cmake -S "$root" -B "$build" -DKV_SANITIZE=$san ${CMAKE_ARGS:-} >/dev/null
# Make's folder notes are noise; a folder configured for another generator gets no such flag.
if [ -f "$build/Makefile" ]; then
    cmake --build "$build" -j "$(nproc)" -- --no-print-directory
else
    cmake --build "$build" -j "$(nproc)"
fi
