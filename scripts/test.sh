#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal release
# build, and a debug build with AddressSanitizer and UndefinedBehaviorSanitizer, made with clang
# so that the fuzz targets share it; last, each fuzz target runs briefly from its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs="$(nproc)"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=ON
cmake --build build/release -j"$jobs"

# A folder configured with another compiler is made afresh.
if [ -f build/sanitize/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*=.*clang++$' build/sanitize/CMakeCache.txt; then
    rm -rf build/sanitize
fi
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSOLEWISE_SANITIZE=ON -DSOLEWISE_FUZZ=ON -DSOLEWISE_TESTS=ON -DSOLEWISE_BENCHMARK=OFF
cmake --build build/sanitize -j"$jobs"

# Any sanitizer report ends the test process with a failure.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

# Dialogs need a window manager inside the virtual display: openbox, running before the first
# test starts, and ended with the suite even when a test killed for its time left it stopped.
run_suite() {
    SOLEWISE_WAIT_FOR_WM="$PWD/$1/solewise_wait_for_wm" bash tests/with-wm.sh openbox \
        ctest --test-dir "$1" --no-tests=error --output-on-failure -j"$jobs" --timeout 300
}

echo "=== normal build ==="
run_suite build/release
echo "=== sanitizer build ==="
run_suite build/sanitize
echo "=== fuzz targets ==="
bash scripts/fuzz.sh "${SOLEWISE_FUZZ_SECONDS:-30}"
