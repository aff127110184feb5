#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Solewise. A document named on
# the command line is opened once the program runs.
set -euo pipefail

# Paths given relative to where the script was called from stay valid after the cd below.
args=()
for arg in "$@"; do
    if [ -e "$arg" ]; then
        args+=("$(realpath "$arg")")
    else
        args+=("$arg")
    fi
done

cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=OFF -DSOLEWISE_BENCHMARK=OFF
cmake --build build/app --target solewise -j"$(nproc)"
exec build/app/solewise_artefacts/Release/Solewise "${args[@]}"
