#!/usr/bin/env bash
# Takes the pictures of the windows that the README shows: builds Solewise, starts it in a
# virtual display (with a window manager, which draws the title bars) on one of the example
# documents, opens the window wanted as a user would (keys and clicks) and saves it as a PNG.
# Preferences go to a scratch home folder and MIDI to scratch folders with an "FCB1010" input
# and output, so nothing of the user's is read or changed.
#
#   bash scripts/screenshot.sh [main|editor|input|all] [document.slw] [folder]
#
# writes main-window.png, editor.png and input-page.png (all of them by default) into the
# folder (docs/ by default).
set -euo pipefail
cd "$(dirname "$0")/.."

which="${1:-all}"
document="${2:-resources/Solewise examples/example.slw}"
folder="${3:-docs}"

case "$which" in
    main|editor|input|all) ;;
    *) echo "usage: $0 [main|editor|input|all] [document.slw] [folder]" >&2; exit 2 ;;
esac

# The picture is taken with xwd (x11-apps), the windows found with xwininfo (x11-utils), keys
# and clicks sent with xdotool and the picture converted with ImageMagick.
bash scripts/install-deps.sh x11-apps x11-utils xdotool imagemagick

cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLEWISE_TESTS=OFF -DSOLEWISE_BENCHMARK=OFF
cmake --build build/app --target solewise -j"$(nproc)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$folder"

# The main window's title: the application's name and the document's name without its extension.
name="$(basename "$document")"
mainTitle="Solewise - ${name%.*}"

# One run of the program per picture: the window is opened from a fresh start.
shoot() {
    local what=$1 picture=$2
    rm -rf "$scratch/home" "$scratch/midi"
    mkdir -p "$scratch/home/.config/Solewise" "$scratch/midi/in" "$scratch/midi/out"
    mkfifo "$scratch/midi/in/FCB1010"
    touch "$scratch/midi/out/FCB1010"
    # The pedalboard connected as a user would have chosen it on the input page.
    echo '<preferences><midi_in device="FCB1010" fcb_out_device="FCB1010" channel="1"/></preferences>' \
        > "$scratch/home/.config/Solewise/preferences.xml"

    xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        set -u
        program=$1 document=$2 picture=$3 mainTitle=$4 scratch=$5 what=$6

        openbox >/dev/null 2>&1 &
        wm=$!
        sleep 1

        HOME="$scratch/home" SOLEWISE_MIDI_DIR="$scratch/midi" "$program" "$document" >/dev/null 2>&1 &
        app=$!

        # The window of that title, once it is there.
        window() { xwininfo -root -tree | grep -F "\"$1\":" | awk "{ print \$1; exit }"; }
        waitFor() {
            for _ in $(seq 1 150); do
                [ -n "$(window "$1")" ] && return 0
                sleep 0.2
            done
            echo "No window titled \"$1\" appeared" >&2
            return 1
        }

        rc=0
        title=$mainTitle
        if waitFor "$mainTitle"; then
            sleep 2
            main=$(window "$mainTitle")
            case "$what" in
                editor)
                    title="Solewise Editor"
                    xdotool windowactivate --sync "$main" key ctrl+k ;;
                input)
                    title="Solewise Preferences"
                    xdotool windowactivate --sync "$main" key ctrl+comma
                    # The page bar: the "input" page is the second button, 100 pixels wide.
                    if waitFor "$title"; then
                        sleep 1
                        xdotool mousemove --window "$(window "$title")" 150 28 click 1
                    fi ;;
            esac
        else
            rc=1
        fi

        if [ $rc -eq 0 ] && waitFor "$title"; then
            sleep 2
            id=$(window "$title")
            # The frame around it, title bar included, is its parent unless that is the screen.
            frame=$(xwininfo -children -id "$id" | awk "/Parent window id:/ { print \$4 }")
            root=$(xwininfo -root | awk "/Window id:/ { print \$4 }")
            [ -n "$frame" ] && [ "$frame" != "$root" ] && id=$frame
            xwd -silent -id "$id" | convert xwd:- "png:$picture" || rc=1
        else
            rc=1
        fi

        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
        kill "$wm" 2>/dev/null || true
        exit $rc' _ "$PWD/build/app/solewise_artefacts/Release/Solewise" "$document" "$picture" "$mainTitle" \
        "$scratch" "$what"

    echo "Saved $picture"
}

if [ "$which" = main ] || [ "$which" = all ]; then shoot main "$folder/main-window.png"; fi
if [ "$which" = editor ] || [ "$which" = all ]; then shoot editor "$folder/editor.png"; fi
if [ "$which" = input ] || [ "$which" = all ]; then shoot input "$folder/input-page.png"; fi
