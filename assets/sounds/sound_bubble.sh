#!/usr/bin/env bash
# A bubble bursts: a wet little blip.
source "$(dirname "$0")/lib.sh"

part blip 0.09 sine 350-1400 : fade 0 0.09 0.05 vol 0.8
part spray 0.1 whitenoise : highpass 3000 fade 0 0.1 0.08 vol 0.25
mix all blip spray
finish all
