# Shared helpers of the sound recipes. Each recipe is run as "bash recipe.sh OUTPUT.ogg" with SOX
# naming the sox program. Everything is synthesised; -R keeps the noise generators repeatable, so
# a recipe writes the same file every time.
set -euo pipefail
SOX="${SOX:-sox}"
OUT="$1"
RATE=44100
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

sx() { "$SOX" -R -V1 "$@"; }

# part NAME DURATION SYNTH-ARGS... [: EFFECTS...]   writes $WORK/NAME.wav, mono at $RATE
part() {
    local name="$1" dur="$2"
    shift 2
    local synth=() fx=() into=synth
    for a in "$@"; do
        if [[ "$a" == ":" ]]; then into=fx; continue; fi
        if [[ $into == synth ]]; then synth+=("$a"); else fx+=("$a"); fi
    done
    local tones=0 w
    for w in "${synth[@]}"; do
        case "$w" in sine|square|triangle|sawtooth|trapezium|exp|whitenoise|pinknoise|brownnoise|pluck|tpdfnoise) tones=$((tones + 1)) ;; esac
    done
    (( tones < 1 )) && tones=1
    sx -r "$RATE" -c "$tones" -n "$WORK/$name.wav" synth "$dur" "${synth[@]}" remix - ${fx[@]+"${fx[@]}"}
}

# mix NAME PARTS...     sums the parts (each padded to the longest) into $WORK/NAME.wav
mix() {
    local name="$1"
    shift
    local files=()
    for p in "$@"; do files+=("$WORK/$p.wav"); done
    if (( ${#files[@]} == 1 )); then cp "${files[0]}" "$WORK/$name.wav"; else sx -m "${files[@]}" "$WORK/$name.wav"; fi
}

# chain NAME PARTS...   plays the parts one after the other into $WORK/NAME.wav
chain() {
    local name="$1"
    shift
    local files=()
    for p in "$@"; do files+=("$WORK/$p.wav"); done
    sx "${files[@]}" "$WORK/$name.wav"
}

# delay NAME PART SECONDS   the part shifted later by SECONDS
delay() { sx "$WORK/$2.wav" "$WORK/$1.wav" pad "$3"; }

# finish PART [EFFECTS...]  normalises and writes the Ogg Vorbis output
finish() {
    local p="$1"
    shift
    sx "$WORK/$p.wav" -C 3 "$OUT" "$@" gain -n -1.5
}
