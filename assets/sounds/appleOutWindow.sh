#!/usr/bin/env bash
# The apple is lost from view: a sagging three-note 'wah wah wah'.
source "$(dirname "$0")/lib.sh"

part a 0.28 square 392 sine 392 : fade 0.01 0.28 0.08 vol 0.5 lowpass 1800
part b 0.28 square 370 sine 370 : fade 0.01 0.28 0.08 vol 0.5 lowpass 1800
part c 0.7 square 349-311 sine 349-311 : fade 0.01 0.7 0.3 vol 0.5 lowpass 1500 tremolo 6 40
chain all a b c
finish all
