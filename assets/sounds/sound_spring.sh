#!/usr/bin/env bash
# A spring board throws: a cartoon boing.
source "$(dirname "$0")/lib.sh"

part boing 0.45 sine 180-720 triangle 180-720 : tremolo 24 45 fade 0 0.45 0.3 vol 0.6
finish boing
