#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Solewise.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=OFF -DSOLEWISE_BENCHMARK=OFF
cmake --build build/app --target solewise -j"$(nproc)"
exec build/app/solewise_artefacts/Release/Solewise "$@"
