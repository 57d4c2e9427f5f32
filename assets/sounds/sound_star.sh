#!/usr/bin/env bash
# A star appears on the win screen: a bright sparkle.
source "$(dirname "$0")/lib.sh"

part ding 0.6 pluck 1568 sine 1568 : fade 0 0.6 0.5 vol 0.55
part high 0.5 sine 2637 : fade 0 0.5 0.45 vol 0.25
delay highd high 0.05
mix all ding highd
finish all echo 0.8 0.6 90 0.35
