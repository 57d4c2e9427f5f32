#!/usr/bin/env bash
# The black-hole ragdoll is chosen: a deep falling whoosh.
source "$(dirname "$0")/lib.sh"

part fall 1.0 sine 900-55 sawtooth 450-28 : lowpass 1400 fade 0.02 1.0 0.4 vol 0.5
part air 1.0 pinknoise : lowpass 600 fade 0.1 1.0 0.5 vol 0.4
mix all fall air
finish all reverb 30
