#!/usr/bin/env bash
# Menu buttons: a friendly pop.
source "$(dirname "$0")/lib.sh"

part pop 0.12 sine 700-1250 triangle 700-1250 : fade 0 0.12 0.07 vol 0.6
finish pop
