#!/usr/bin/env bash
# The penetrating ragdoll is chosen: a rising power-up zap.
source "$(dirname "$0")/lib.sh"

part zap 0.55 square 180-1500 : lowpass 3500 fade 0.01 0.55 0.2 vol 0.35
part sheen 0.55 sine 360-3000 : fade 0.05 0.55 0.2 vol 0.35
mix all zap sheen
finish all flanger
