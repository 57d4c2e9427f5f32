#!/usr/bin/env bash
# Something catches fire: a whoosh that settles into crackles.
source "$(dirname "$0")/lib.sh"

part whoosh 1.2 brownnoise : fade 0.15 1.2 0.6 lowpass 900 vol 1.0
part crackle 1.2 whitenoise : highpass 2500 tremolo 23 90 fade 0.3 1.2 0.5 vol 0.35
mix all whoosh crackle
finish all
