#!/usr/bin/env bash
# The level is won: a short fanfare.
source "$(dirname "$0")/lib.sh"

part n1 0.16 pluck C5 square C5 : lowpass 3000 fade 0 0.16 0.05 vol 0.5
part n2 0.16 pluck E5 square E5 : lowpass 3000 fade 0 0.16 0.05 vol 0.5
part n3 0.16 pluck G5 square G5 : lowpass 3000 fade 0 0.16 0.05 vol 0.5
part n4 1.2 pluck C6 pluck E5 pluck G5 square C6 : lowpass 3000 fade 0 1.2 0.8 vol 0.6
chain all n1 n2 n3 n4
finish all reverb 35
