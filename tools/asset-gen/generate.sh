#!/bin/sh
# Rebuilds the generated images under assets/. Usage: tools/asset-gen/generate.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build="$root/build/asset-gen"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
ninja -C "$build" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/asset-gen" "$root/assets"
QT_QPA_PLATFORM=offscreen "$build/onboarding-art" "$root/assets"
