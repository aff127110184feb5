#!/usr/bin/env bash
# Runs a test program in a virtual display of its own under another window manager, so that
# the window places are tried there too: twm gives no frame extents and none of the EWMH
# states (no zoom); cwm frames nothing and draws its border on the window itself, and stacks
# the windows themselves, above an open menu when one is raised then. The display
# is found free by xvfb-run, beside the one the other tests share.
#
#   bash tests/with-wm.sh <window manager> <program> [arguments...]
set -u

wm=$1
shift

exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$0" >/dev/null 2>&1 &
    wm=$!
    "$@"
    rc=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $rc' "$wm" "$@"
