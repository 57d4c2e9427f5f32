#!/usr/bin/env bash
# A ragdoll leaves the cannon: a round boom.
source "$(dirname "$0")/lib.sh"

part boom 0.55 sine 110-38 : fade 0 0.55 0.45 vol 1.0
part blast 0.35 brownnoise : fade 0 0.35 0.3 lowpass 700 vol 0.9
part puff 0.2 whitenoise : fade 0 0.2 0.18 bandpass 1200 0.8q vol 0.4
mix all boom blast puff
finish all overdrive 4
