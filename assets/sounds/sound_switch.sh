#!/usr/bin/env bash
# A switch lever flips: a two-step click-clack.
source "$(dirname "$0")/lib.sh"

part a 0.05 square 1000 : fade 0 0.05 0.04 lowpass 4000 vol 0.6
part b 0.07 square 650 : fade 0 0.07 0.06 lowpass 3000 vol 0.6
part gap 0.06 sine 0 : vol 0
chain all a gap b
finish all
