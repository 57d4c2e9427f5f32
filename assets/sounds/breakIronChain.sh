#!/usr/bin/env bash
# A heavy ragdoll snaps a chain: a metal crack and falling links.
source "$(dirname "$0")/lib.sh"

part crack 0.25 whitenoise : fade 0 0.25 0.22 bandpass 3000 1.2q vol 1.2
part ring 0.6 sine 1870 sine 2630 sine 3410 : fade 0 0.6 0.55 vol 0.6
part l1 0.12 sine 2950 : fade 0 0.12 0.1 vol 0.4
part l2 0.12 sine 2500 : fade 0 0.12 0.1 vol 0.35
delay l1d l1 0.32
delay l2d l2 0.45
mix all crack ring l1d l2d
finish all
