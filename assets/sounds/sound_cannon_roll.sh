#!/usr/bin/env bash
# A wheeled cannon rolls back: a rumbling roll.
source "$(dirname "$0")/lib.sh"

part roll 0.9 brownnoise : lowpass 400 tremolo 14 80 fade 0.02 0.9 0.5 vol 1.0
part rattle 0.9 sine 95 : tremolo 14 90 fade 0.02 0.9 0.5 vol 0.4
mix all roll rattle
finish all
