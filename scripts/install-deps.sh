#!/usr/bin/env bash
# Installs the Debian packages the project needs, and any named on the command line, only
# those that are missing.
set -euo pipefail

# fonts-liberation: Liberation Sans draws the interface's sans-serif text (CLookAndFeel).
# libpugixml-dev: the parsing floor the document benchmark measures loads against.
# clang, libclang-rt-14-dev (its sanitizer and libFuzzer runtimes, only recommended by clang),
# lld (links the instrumented programs several times faster) and llvm (llvm-symbolizer, for
# readable sanitizer reports): the sanitizer build and the fuzz targets.
# libxtst-dev: the tests type and click through the X server, as a keyboard and a mouse do.
# twm, cwm, metacity, i3-wm: the windows' places are tried under a window manager that gives
# no frame extents, one that frames nothing and borders the window itself, one that tells a
# move in its own order, and one that puts a floating window where its frame was asked.
packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld llvm
    juce-modules-source libgtest-dev libbenchmark-dev libpugixml-dev
    libasound2-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxrender-dev libfontconfig-dev libxtst-dev
    xvfb xauth openbox twm cwm metacity i3-wm fonts-liberation
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
