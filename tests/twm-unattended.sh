#!/bin/sh
# twm with no one at the screen: see twm-unattended.twmrc.
exec twm -f "$(dirname "$0")/twm-unattended.twmrc"
