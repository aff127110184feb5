#!/usr/bin/env bash
# Runs a test program in a virtual display of its own under a window manager. The tests run
# under openbox this way, and the window places are tried under others too: twm gives no
# frame extents and none of the EWMH states (no zoom); cwm frames nothing and draws its
# border on the window itself, and stacks the windows themselves, above an open menu when
# one is raised then. The display is found free by xvfb-run, beside the one the other tests
# share.
#
# The program starts once the window manager runs, as solewise_wait_for_wm finds it (built
# with the tests; the one beside the program, or the one SOLEWISE_WAIT_FOR_WM names): a window
# mapped while the window manager starts may be lost. The window manager goes with the run,
# whichever way the run ends: a test may have stopped it (SIGSTOP) and been ended before it
# let it go on, and a stopped process does not end until it goes on.
#
#   bash tests/with-wm.sh <window manager> <program> [arguments...]
set -u

if [ "${1-}" != --in-display ]; then
    # The run goes in a process group of its own, so that a signal that ends this script
    # reaches all of it: the window manager, the program and the display.
    set -m
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --in-display "$@" &
    run=$!
    set +m
    signalled=
    trap 'signalled=1; kill -TERM -- -"$run" 2>/dev/null' TERM INT HUP

    wait "$run"
    rc=$?
    # A signal ends the wait early: the run, which has it too, is waited for to its end.
    while [ -n "$signalled" ]; do
        signalled=
        wait "$run"
        rc=$?
    done
    exit $rc
fi

# In the display.
wm=$2
shift 2
ready=${SOLEWISE_WAIT_FOR_WM:-$(dirname "$1")/solewise_wait_for_wm}

wm_pid=
child=

finish() {
    if [ -n "$child" ]; then
        kill "$child" 2>/dev/null
    fi
    if [ -n "$wm_pid" ]; then
        kill -CONT "$wm_pid" 2>/dev/null
        kill "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
    fi
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Each in the background, waited for, so that a signal is handled at once rather than when
# the command ends.
run() {
    "$@" &
    child=$!
    wait "$child"
    local rc=$?
    child=
    return $rc
}

if [ ! -x "$ready" ]; then
    echo "with-wm.sh: no $ready: build the tests, or name it in SOLEWISE_WAIT_FOR_WM" >&2
    exit 1
fi

"$wm" >/dev/null 2>&1 &
wm_pid=$!

if ! run "$ready" 30; then
    echo "with-wm.sh: $wm did not start" >&2
    exit 1
fi

run "$@"
