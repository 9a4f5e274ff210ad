#!/usr/bin/env bash
# Synthesises the game's eight cue files with SoX into data/ (or the folder given).
# The output is the same on every run: no noise generators and no dither.
set -euo pipefail

out_dir=${1:-"$(dirname "$0")/../data"}
mkdir -p "$out_dir"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=44100
fmt=(-R -D -r "$rate" -c 1 -b 16 -e signed-integer)

# tone FILE START LENGTH FADE_OUT WAVE FREQ [EFFECT...]: one voice, silent until START seconds.
tone()
{
    local file=$1 start=$2 length=$3 fade=$4 wave=$5 freq=$6
    shift 6
    sox "${fmt[@]}" -n "$work/$file" synth "$length" "$wave" "$freq" gain -12 "$@" \
        fade q 0.004 "$length" "$fade" pad "$start" 0
}

# cue NAME VOICE[@VOLUME]...: mixes the voices and brings the peak to -3 dBFS.
cue()
{
    local name=$1
    shift
    local inputs=()
    for v in "$@"; do
        local file=${v%@*} volume=1
        [ "$file" != "$v" ] && volume=${v#*@}
        inputs+=(-v "$volume" "$work/$file")
    done
    if [ $# -eq 1 ]; then
        sox "${fmt[@]}" "${inputs[@]}" "$out_dir/$name" norm -3
    else
        sox "${fmt[@]}" -m "${inputs[@]}" "$out_dir/$name" norm -3
    fi
    rm -f "$work"/*.wav
}

# Start: a rising chime, each bell ringing on under the next.
tone s1.wav 0.00 0.30 0.26 sine A4
tone s1h.wav 0.00 0.30 0.20 sine A5
tone s2.wav 0.10 0.30 0.26 sine E5
tone s2h.wav 0.10 0.30 0.20 sine E6
tone s3.wav 0.20 0.30 0.26 sine A5
tone s3h.wav 0.20 0.30 0.20 sine A6
cue ustart.wav s1.wav s1h.wav@0.3 s2.wav s2h.wav@0.3 s3.wav s3h.wav@0.3

# Hit: a bright blip, up a fourth.
tone h1.wav 0.00 0.05 0.02 triangle E6
tone h2.wav 0.05 0.08 0.06 triangle A6
cue Uexcl.wav h1.wav h2.wav

# Miss: a soft low thud with a little buzz, sinking.
tone m1.wav 0.00 0.28 0.22 sine 150:70
tone m2.wav 0.00 0.24 0.18 sawtooth 110:70 lowpass 700
cue Uerror.wav m1.wav m2.wav@0.5

# Last guess: two quick warning beeps.
tone a1.wav 0.00 0.10 0.03 square 988 lowpass 2500
tone a2.wav 0.16 0.10 0.03 square 988 lowpass 2500
cue 1alert.wav a1.wav a2.wav

# Win: a quick major arpeggio that rings on its top note.
tone w1.wav 0.00 0.12 0.06 triangle C5
tone w2.wav 0.09 0.12 0.06 triangle E5
tone w3.wav 0.18 0.12 0.06 triangle G5
tone w4.wav 0.27 0.33 0.28 triangle C6
tone w4h.wav 0.27 0.33 0.28 sine C7
cue rescue.wav w1.wav w2.wav w3.wav w4.wav w4h.wav@0.3

# Loss: a minor third sliding down an octave.
tone l1.wav 0.00 0.60 0.35 triangle 440:220
tone l2.wav 0.00 0.60 0.35 triangle 523.25:261.63
cue exorcism.wav l1.wav l2.wav

# Records: a brassy ta-ta-taa ...
tone y1.wav 0.00 0.09 0.03 sawtooth G5 lowpass 3000
tone y2.wav 0.11 0.09 0.03 sawtooth G5 lowpass 3000
tone y3.wav 0.22 0.32 0.25 sawtooth C6 lowpass 3000
tone y4.wav 0.22 0.32 0.25 sawtooth E5 lowpass 2000
cue yeeha.wav y1.wav y2.wav y3.wav y4.wav@0.7

# ... and two whoops upwards, landing on a bright fifth.
tone o1.wav 0.00 0.20 0.06 sine 520:880
tone o1h.wav 0.00 0.20 0.06 sine 1040:1760
tone o2.wav 0.22 0.30 0.20 sine 660:1320
tone o2h.wav 0.22 0.30 0.20 sine 1320:2640
tone o3.wav 0.22 0.30 0.20 triangle 990:1980
cue woohoo.wav o1.wav o1h.wav@0.3 o2.wav o2h.wav@0.3 o3.wav@0.5
