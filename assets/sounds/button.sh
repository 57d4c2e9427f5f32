#!/usr/bin/env bash
# A level button is pressed: a short plastic click.
source "$(dirname "$0")/lib.sh"

part a 0.04 square 1400 : fade 0 0.04 0.03 vol 0.6
part b 0.06 square 900 : fade 0 0.06 0.05 vol 0.5
chain all a b
finish all
