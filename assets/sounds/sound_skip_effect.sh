#!/usr/bin/env bash
# A level is skipped: an airy whoosh.
source "$(dirname "$0")/lib.sh"

part whoosh 0.8 pinknoise : highpass 500 lowpass 4000 fade 0.35 0.8 0.4 vol 0.8
part tone 0.8 sine 300-900 : fade 0.3 0.8 0.4 vol 0.2
mix all whoosh tone
finish all phaser 0.8 0.74 3 0.4 0.5 -t
