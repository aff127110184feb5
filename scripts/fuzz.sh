#!/usr/bin/env bash
# Runs the fuzz targets from their corpora, each for a fixed time; fails when one finds a crash,
# a leak, a time-out or a broken invariant.
#
#   bash scripts/fuzz.sh [seconds] [target...]
#
# seconds: how long each target runs (default 30). Targets: document, document_zlib, sysex,
# midi_dispatch, midi_bytes, preferences (default: every one that is built). They run side by
# side, SOLEWISE_FUZZ_JOBS at a time (default: the number of processors).
#
# SOLEWISE_FUZZ_BUILD names the build folder (default build/sanitize, configured with
# -DSOLEWISE_FUZZ=ON). The corpora in tests/fuzz/corpus are only read: what a run adds, and
# the input of a failure, go to <build>/fuzz-runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
shift || true
build="${SOLEWISE_FUZZ_BUILD:-build/sanitize}"
jobs="${SOLEWISE_FUZZ_JOBS:-$(nproc)}"
all_targets=(document document_zlib sysex midi_dispatch midi_bytes preferences)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in "${all_targets[@]}"; do
        [ -x "$build/fuzz/fuzz_$t" ] && targets+=("$t")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "No fuzz targets in $build/fuzz: configure it with -DSOLEWISE_FUZZ=ON (clang)." >&2
    exit 1
fi

# Any sanitizer report ends the run as a crash; leaks are looked for after every input.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

# The corpus and dictionary of each target, and the longest input it is given.
corpus_of() { case "$1" in document_zlib) echo document ;; *) echo "$1" ;; esac; }
max_len_of() {
    case "$1" in
        document|document_zlib) echo 16384 ;;
        midi_dispatch|midi_bytes) echo 8192 ;;
        *) echo 4096 ;;
    esac
}

run_target() {
    local target="$1"
    local corpus dict out
    corpus="tests/fuzz/corpus/$(corpus_of "$target")"
    dict="tests/fuzz/$(corpus_of "$target").dict"
    out="$build/fuzz-runs/$target"

    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$target")"
                   -print_final_stats=1 -artifact_prefix="$out/findings/")
    [ -f "$dict" ] && options+=(-dict="$dict")

    "$build/fuzz/fuzz_$target" "${options[@]}" "$out/corpus" "$corpus" > "$out/log.txt" 2>&1
}

failed=0
started=()
for target in "${targets[@]}"; do
    if [ ! -x "$build/fuzz/fuzz_$target" ]; then
        echo "fuzz_$target is not built in $build" >&2
        failed=1
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        sleep 1
    done
    echo "fuzzing $target for ${seconds}s"
    mkdir -p "$build/fuzz-runs/$target/corpus" "$build/fuzz-runs/$target/findings"
    rm -f "$build/fuzz-runs/$target/status"
    ( if run_target "$target"; then echo 0; else echo 1; fi > "$build/fuzz-runs/$target/status" ) &
    started+=("$target")
done
wait

for target in "${started[@]}"; do
    runs="$build/fuzz-runs/$target"
    if [ "$(cat "$runs/status" 2>/dev/null)" = 0 ]; then
        echo "$target: $(grep -E '^#[0-9]+.*DONE' "$runs/log.txt" | tail -1 | sed -E 's/^#([0-9]+)[[:space:]]+DONE[[:space:]]+/\1 runs, /')"
    else
        failed=1
        echo "=== $target FAILED; its log ($runs/log.txt) ends:"
        tail -n 60 "$runs/log.txt"
        echo "=== the input that failed is in $runs/findings/"
    fi
done

exit $failed
