#!/usr/bin/env bash
# Runs a test program in a virtual display of its own under twm, a window manager that gives
# no frame extents and none of the EWMH states (no zoom), so that the window places are tried
# there too. The display is found free by xvfb-run, beside the one the other tests share.
#
#   bash tests/with-twm.sh <program> [arguments...]
set -u

exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    twm >/dev/null 2>&1 &
    wm=$!
    "$@"
    rc=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $rc' _ "$@"
