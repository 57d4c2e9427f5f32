#!/usr/bin/env bash
# A black hole swallows an item: a quick slurp.
source "$(dirname "$0")/lib.sh"

part slurp 0.35 sine 1200-90 : fade 0 0.35 0.15 vol 0.8
finish slurp
