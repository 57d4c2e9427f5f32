#!/usr/bin/env bash
# Ice starts to melt: trickling drips.
source "$(dirname "$0")/lib.sh"

part d1 0.15 sine 1300-500 : fade 0 0.15 0.1 vol 0.6
part d2 0.15 sine 1100-450 : fade 0 0.15 0.1 vol 0.5
part d3 0.15 sine 1500-600 : fade 0 0.15 0.1 vol 0.45
part hiss 1.0 pinknoise : lowpass 1200 fade 0.2 1.0 0.5 vol 0.25
delay d2d d2 0.3
delay d3d d3 0.62
mix all hiss d1 d2d d3d
finish all
