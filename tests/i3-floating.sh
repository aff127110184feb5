#!/bin/sh
# i3 with every window floating: it places a new floating window's frame where the window's
# size hints ask, and a window it has where a request asks for the frame's corner.
exec i3 -c "$(dirname "$0")/i3-floating.conf"
