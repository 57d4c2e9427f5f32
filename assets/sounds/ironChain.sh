#!/usr/bin/env bash
# A ragdoll brushes a chain: a few light clinks.
source "$(dirname "$0")/lib.sh"

part c1 0.15 sine 2400 sine 3300 : fade 0 0.15 0.13
part c2 0.15 sine 2700 sine 3700 : fade 0 0.15 0.13 vol 0.8
part c3 0.2 sine 2250 sine 3100 : fade 0 0.2 0.18 vol 0.6
delay c2d c2 0.09
delay c3d c3 0.2
mix all c1 c2d c3d
finish all
