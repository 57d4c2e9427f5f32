#!/usr/bin/env bash
# A bomb goes off: a big rumbling blast.
source "$(dirname "$0")/lib.sh"

part blast 1.4 brownnoise : fade 0 1.4 1.2 lowpass 500 vol 1.0
part crack 0.25 whitenoise : fade 0 0.25 0.2 lowpass 3000 vol 0.8
part low 0.9 sine 70-30 : fade 0 0.9 0.7 vol 1.0
mix all blast crack low
finish all overdrive 8
