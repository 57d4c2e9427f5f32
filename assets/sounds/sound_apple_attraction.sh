#!/usr/bin/env bash
# The apple starts to pull: a magical hum.
source "$(dirname "$0")/lib.sh"

part hum 0.9 sine 660 sine 990 : tremolo 7 50 fade 0.15 0.9 0.35 vol 0.5
part glint 0.9 sine 1320-1760 : tremolo 11 70 fade 0.3 0.9 0.4 vol 0.25
mix all hum glint
finish all reverb 30
