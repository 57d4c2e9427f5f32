#!/usr/bin/env bash
# Something is caught in a web: a stretchy thwip.
source "$(dirname "$0")/lib.sh"

part stretch 0.4 sine 330-140 : tremolo 30 50 fade 0 0.4 0.3 vol 0.7
part swish 0.2 whitenoise : bandpass 2000 1q fade 0 0.2 0.18 vol 0.3
mix all stretch swish
finish all
