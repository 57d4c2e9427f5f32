#!/usr/bin/env bash
# The studio logo: a warm rising chime.
source "$(dirname "$0")/lib.sh"

part n1 1.6 pluck C5 sine C5 : fade 0 1.6 1.4 vol 0.6
part n2 1.4 pluck E5 sine E5 : fade 0 1.4 1.2 vol 0.55
part n3 1.2 pluck G5 sine G5 : fade 0 1.2 1.0 vol 0.5
part n4 1.0 pluck C6 sine C6 : fade 0 1.0 0.9 vol 0.5
delay n2d n2 0.12
delay n3d n3 0.24
delay n4d n4 0.36
mix all n1 n2d n3d n4d
finish all reverb 40 50 60
