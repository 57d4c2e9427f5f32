#!/usr/bin/env bash
# Background music: a light, bouncy 32-second loop in C major at 120 beats a minute
# (16 bars over C - Am - F - G), with a plucked melody, a round bass, off-beat chords and a soft
# kick and shaker. It ends on G so that it falls back into the first bar when it loops.
source "$(dirname "$0")/lib.sh"

BEAT=0.5
EIGHTH=0.25

# melody BAR "NOTE:EIGHTHS ..." writes the bar's melody line (r is a rest)
melody() {
    local bar="$1" spec="$2" parts=() k=0
    for item in $spec; do
        local note="${item%%:*}" len="${item##*:}"
        local dur
        dur=$(awk "BEGIN{print $len*$EIGHTH}")
        local tail
        tail=$(awk "BEGIN{print $dur*0.85}")
        if [[ "$note" == r ]]; then
            part "m${bar}_$k" "$dur" sine 0 : vol 0
        else
            part "m${bar}_$k" "$dur" pluck "$note" sine "$note" : fade 0.005 "$dur" "$tail" vol 0.55
        fi
        parts+=("m${bar}_$k")
        k=$((k + 1))
    done
    chain "mel$bar" "${parts[@]}"
}

# harmony NAME ROOT FIFTH "TRIAD..." writes one bar of bass and off-beat chords
harmony() {
    local name="$1" root="$2" fifth="$3"
    shift 3
    part "${name}_b1" 1.0 sine "$root" triangle "$root" : fade 0.01 1.0 0.6 vol 0.7
    part "${name}_b2" 1.0 sine "$fifth" triangle "$fifth" : fade 0.01 1.0 0.6 vol 0.6
    chain "${name}_bass" "${name}_b1" "${name}_b2"
    local synth=()
    for n in "$@"; do synth+=(pluck "$n"); done
    part "${name}_rest" "$BEAT" sine 0 : vol 0
    part "${name}_hit" "$BEAT" "${synth[@]}" : fade 0.003 "$BEAT" 0.35 vol 0.3
    chain "${name}_chords" "${name}_rest" "${name}_hit" "${name}_rest" "${name}_hit"
    mix "$name" "${name}_bass" "${name}_chords"
}

harmony hC C3 G2 E4 G4 C5
harmony hA A2 E2 E4 A4 C5
harmony hF F2 C3 F4 A4 C5
harmony hG G2 D3 D4 G4 B4

# Melody: A (bars 1-4), B (5-8), A (9-12), B with a turn back to the top (13-16).
melody 1 "E5:2 G5:2 C6:2 G5:2"
melody 2 "A5:3 G5:1 E5:2 C5:2"
melody 3 "F5:2 A5:2 C6:2 A5:1 G5:1"
melody 4 "G5:3 F5:1 E5:2 D5:2"
melody 5 "C5:1 E5:1 G5:2 E5:1 G5:1 C6:2"
melody 6 "B5:2 A5:2 E5:2 A5:2"
melody 7 "A5:1 G5:1 F5:2 C5:2 F5:2"
melody 8 "G5:4 r:2 D5:2"
melody 16 "D5:2 F5:2 G5:2 B4:2"

chain tune mel1 mel2 mel3 mel4 mel5 mel6 mel7 mel8 mel1 mel2 mel3 mel4 mel5 mel6 mel7 mel16
chain harm hC hA hF hG hC hA hF hG hC hA hF hG hC hA hF hG

# Drums: one bar made once and repeated.
part kick 0.18 sine 95-40 : fade 0 0.18 0.15 vol 0.8
part kickrest 0.82 sine 0 : vol 0
part hat "$EIGHTH" whitenoise : highpass 6000 fade 0 0.05 0.04 pad 0 0.2 trim 0 "$EIGHTH" vol 0.18
chain kickbeat kick kickrest kick kickrest
chain hats hat hat hat hat hat hat hat hat
mix drumbar kickbeat hats
sx "$WORK/drumbar.wav" "$WORK/drums.wav" repeat 15

mix all tune harm drums
finish all reverb 25 50 70 trim 0 32
