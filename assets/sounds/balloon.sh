#!/usr/bin/env bash
# A balloon bursts: a bright pop over a soft thump.
source "$(dirname "$0")/lib.sh"

part pop 0.18 whitenoise : fade 0 0.18 0.16 highpass 900 vol 0.9
part thump 0.18 sine 140-60 : fade 0 0.18 0.15
mix all pop thump
finish all
