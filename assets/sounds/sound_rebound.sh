#!/usr/bin/env bash
# A fast ragdoll bounces off an elastic board: a springy thud.
source "$(dirname "$0")/lib.sh"

part thud 0.12 sine 160-90 : fade 0 0.12 0.1 vol 0.9
part wobble 0.35 sine 420-260 : tremolo 26 70 fade 0 0.35 0.3 vol 0.45
mix all thud wobble
finish all
