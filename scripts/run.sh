#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Solewise.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=OFF
cmake --build build/release --target solewise -j"$(nproc)"
exec build/release/solewise_artefacts/Release/Solewise "$@"
