#!/usr/bin/env bash
# A cannon wakes up: a latch and a rising ready-beep.
source "$(dirname "$0")/lib.sh"

part latch 0.08 square 220 : fade 0 0.08 0.07 lowpass 1500
part beep 0.3 sine 520-1040 triangle 520-1040 : fade 0.01 0.3 0.1 vol 0.45
delay beepd beep 0.08
mix all latch beepd
finish all
