#!/usr/bin/env bash
# Takes the picture of the main window that the README shows: builds Solewise, starts it in a
# virtual display (with a window manager, which draws the title bar) on one of the example
# documents, and saves the window as a PNG. Preferences go to a scratch home folder and MIDI
# to scratch folders, so nothing of the user's is read or changed.
#
#   bash scripts/screenshot.sh [document.slw] [picture.png]
set -euo pipefail
cd "$(dirname "$0")/.."

document="${1:-resources/Solewise examples/example.slw}"
picture="${2:-docs/main-window.png}"

# The picture is taken with xwd (x11-apps), the window found with xwininfo (x11-utils) and
# the picture converted with ImageMagick.
bash scripts/install-deps.sh x11-apps x11-utils imagemagick

cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=OFF -DSOLEWISE_BENCHMARK=OFF
cmake --build build/app --target solewise -j"$(nproc)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/midi/in" "$scratch/midi/out" "$(dirname "$picture")"

# The window's title: the application's name and the document's name without its extension.
name="$(basename "$document")"
title="Solewise - ${name%.*}"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    set -u
    program=$1 document=$2 picture=$3 title=$4 scratch=$5

    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1

    HOME="$scratch/home" SOLEWISE_MIDI_DIR="$scratch/midi" "$program" "$document" >/dev/null 2>&1 &
    app=$!

    # Wait for the window to carry the document'"'"'s title, then let it paint.
    window() { xwininfo -root -tree | grep -F "\"$title\":" | awk "{ print \$1; exit }"; }
    for _ in $(seq 1 150); do
        [ -n "$(window)" ] && break
        sleep 0.2
    done
    sleep 2

    rc=0
    id=$(window)
    if [ -n "$id" ]; then
        # The frame around it, title bar included, is its parent unless that is the screen.
        frame=$(xwininfo -children -id "$id" | awk "/Parent window id:/ { print \$4 }")
        root=$(xwininfo -root | awk "/Window id:/ { print \$4 }")
        [ -n "$frame" ] && [ "$frame" != "$root" ] && id=$frame
        xwd -silent -id "$id" | convert xwd:- "png:$picture" || rc=1
    else
        echo "No window titled \"$title\" appeared" >&2
        rc=1
    fi

    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
    exit $rc' _ "$PWD/build/app/solewise_artefacts/Release/Solewise" "$document" "$picture" "$title" "$scratch"

echo "Saved $picture"
