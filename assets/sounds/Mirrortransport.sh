#!/usr/bin/env bash
# A mirror carries something across: a shimmering upward sweep.
source "$(dirname "$0")/lib.sh"

part sweep 0.6 sine 300-2200 sine 450-3300 : tremolo 18 60 fade 0.02 0.6 0.25 vol 0.6
finish sweep echo 0.8 0.7 60 0.4
