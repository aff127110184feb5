#!/usr/bin/env bash
# Footswitch latency through the real program: Solewise runs headless on the directory MIDI
# back end with a document whose footswitch 1 sends a program change at the press and another
# at the release; `cat` forwards a second FIFO to a second file as the floor. The benchmark's
# "forward" mode plays the presses into both FIFOs in turns and times each one from the write
# into the FIFO to the first byte in the file. Prints each run's table, then the p99 of each
# and their ratio over the runs (min, median, max).
#
#   bash scripts/latency-e2e.sh [runs] [presses] [interval-ms]     3 runs of 2000 presses, 20 ms apart
#
# Uses build/release (configured and built here when needed); needs a display, and starts one
# with a window manager when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-3}"
presses="${2:-2000}"
interval="${3:-20}"

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c 'openbox >/dev/null 2>&1 & sleep 1; exec bash "$0" "$@"' \
        "$0" "$runs" "$presses" "$interval"
fi

if [ ! -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=ON
fi
cmake --build build/release --target solewise solewise_latency_benchmark -j"${SOLEWISE_BUILD_JOBS:-3}"

program=build/release/solewise_artefacts/Release/Solewise
benchmark=build/release/solewise_latency_benchmark

work="$(mktemp -d)"
children=()
stop_children() {
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    children=()
}
trap 'stop_children; [ -n "${SOLEWISE_KEEP_WORK:-}" ] || rm -rf "$work"' EXIT

# The user's folder: preferences that name the pedalboard's input; a document whose footswitch
# 1 (note 1 on channel 1) sends program 7 at the press and program 8 at the release.
mkdir -p "$work/home/.config/Solewise"
cat > "$work/home/.config/Solewise/preferences.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<preferences version="2.0.1"><midi_in device="FCB1010" channel="1"/></preferences>
XML
pc() { # stage, program
    echo "<pc comment=\"\" fs_cond__1=\"-1\" fs_cond__2=\"-1\" fs_cond__3=\"-1\" fs_cond__4=\"-1\" fs_cond__5=\"-1\" fs_cond__6=\"-1\" fs_cond__7=\"-1\" fs_cond__8=\"-1\" fs_cond__9=\"-1\" fs_cond_10=\"-1\" target=\"Synth\" stage=\"$1\" program=\"$2\"/>"
}
cat > "$work/latency.slw" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<solewise version="2"><navigation color="ff00ff00"/><targets><target name="Synth" output="Synth" channel="1"/></targets><patches current="0"><patch name="Latency" level="0" color="ffe3e3e3" comment=""><item id="1" label1="1" label2="" color="ffffffff" init_state="0" init_value="0" linked="0" link_patch="0" link_control="-1" state_affects_actions="0"><state label="" color="ffffffff">$(pc 1 7)$(pc 0 8)</state></item></patch></patches></solewise>
XML

p99s=()
for run in $(seq 1 "$runs"); do
    midi="$work/midi-$run"
    mkdir -p "$midi/in" "$midi/out" "$work/cat-$run"
    mkfifo "$midi/in/FCB1010" "$work/cat-$run/in"
    : > "$midi/out/Synth"
    : > "$work/cat-$run/out"

    HOME="$work/home" SOLEWISE_MIDI_DIR="$midi" "$program" "$work/latency.slw" > "$work/solewise-$run.log" 2>&1 &
    children+=($!)
    cat "$work/cat-$run/in" >> "$work/cat-$run/out" &
    children+=($!)

    echo "=== run $run of $runs ==="
    "$benchmark" forward "$presses" "$interval" \
        "cat=$work/cat-$run/in,$work/cat-$run/out" \
        "Solewise=$midi/in/FCB1010,$midi/out/Synth" | tee "$work/result-$run.txt"
    stop_children

    p99s+=("$(awk '$1 == "result" && $2 == "cat" { c = $4 } $1 == "result" && $2 == "Solewise" { s = $4 } END { print c, s }' "$work/result-$run.txt")")
done

echo
echo "p99 over $runs runs (microseconds): min, median, max"
printf '%s\n' "${p99s[@]}" | awk '
    function stats(a, n, format,    i, j, t) {
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        return sprintf(format ", " format ", " format, a[1], (n % 2) ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2, a[n])
    }
    { n++; c[n] = $1; s[n] = $2; r[n] = $2 / $1 }
    END {
        print "  cat:            " stats(c, n, "%.1f")
        print "  Solewise:       " stats(s, n, "%.1f")
        print "  Solewise / cat: " stats(r, n, "%.2f")
    }'
