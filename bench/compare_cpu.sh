#!/usr/bin/env bash
# Two builds of the game in a round at the same time under one Xvfb, side by side, and the CPU
# time of each over the same window: the machine's other load falls on both alike.
#
#   bench/compare_cpu.sh GAME_A GAME_B [runs] [seconds]     (defaults: 5, 10)
#
# Prints each run's CPU microseconds and B / A, then the median ratio. A build may be a script
# that execs the game, to try an environment setting (a scale factor too: the clicks follow the
# window's size). No figure is given for a run unless each build proves, over the very seconds
# measured, that it ran a round: it opens its records file ten times a second (counted from
# outside, bench/count_opens.py), and at the end its window shows a round's look.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: compare_cpu.sh GAME_A GAME_B [runs] [seconds]" >&2; exit 2; }
games=("$(readlink -f -- "$1")" "$(readlink -f -- "$2")")
runs=${3:-5}
seconds=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
helpers=$source_dir/tests/scripts
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
missing_commands Xvfb xdotool xdpyinfo xwininfo import convert compare python3
[ ${#missing[@]} -eq 0 ] || fail "missing ${missing[*]} (scripts/deps.sh installs them)"
scratch_folder lettergrim-compare
opens_a_pid=""
# The screenshots of a failed run outlive the scratch folder.
on_failure() {
    local keep
    if compgen -G "$scratch/*.png" >/dev/null; then
        keep=$(mktemp -d /tmp/lettergrim-compare-failed-XXXXXX)
        cp "$scratch"/*.png "$keep/"
        echo "the screenshots are kept in $keep"
    fi
}

mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" ALSA_CONFIG_PATH="$source_dir/tests/sound/alsa-null.conf"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
start_xvfb 2560x1200

# Starts a build in a folder of its own, puts its window at x, and begins a round, Sound off.
# Sets begun_pid and begun_window.
begin() {
    local game=$1 folder=$2 x=$3 pid window="" scale
    mkdir -p "$folder"
    cp "$source_dir"/data/*.txt "$source_dir"/data/*.wav "$folder/"
    (cd "$folder" && exec "$game" >/dev/null 2>&1) &
    pid=$!
    register_process "$pid"
    poll "the window of $game" program_window "$game" "$pid"
    sleep 1
    xdotool windowmove "$window" "$x" 10
    sleep 0.5
    scale=$(window_scale "$window")
    xdotool mousemove --window "$window" "$(scaled 508 "$scale")" "$(scaled 336 "$scale")" click 1 # Sound off
    xdotool mousemove --window "$window" "$(scaled 168 "$scale")" "$(scaled 200 "$scale")" click 1 # Begin
    xdotool mousemove 2559 1199
    begun_pid=$pid begun_window=$window
}

: >"$scratch/ratios"
for i in $(seq "$runs"); do
    begin "${games[0]}" "$scratch/a$i" 0
    pid_a=$begun_pid window_a=$begun_window
    begin "${games[1]}" "$scratch/b$i" 1280
    pid_b=$begun_pid window_b=$begun_window
    sleep 1
    opens_start "$scratch/a$i/dontopen.txt" "$scratch/opens-a"
    opens_a_pid=$opens_pid
    opens_start "$scratch/b$i/dontopen.txt" "$scratch/opens-b"
    a0=$(cpu_ns "$pid_a") b0=$(cpu_ns "$pid_b")
    sleep "$seconds"
    a1=$(cpu_ns "$pid_a") b1=$(cpu_ns "$pid_b")
    opens_stop "$scratch/opens-b"
    opens_b=$opens
    opens_pid=$opens_a_pid opens_a_pid=""
    opens_stop "$scratch/opens-a"
    opens_a=$opens
    round_look_check "A" "$window_a" "$scratch/a$i.png"
    round_look_check "B" "$window_b" "$scratch/b$i.png"
    stop "$pid_a" "$pid_b"
    opens_check "A" "$opens_a" "$seconds"
    opens_check "B" "$opens_b" "$seconds"
    ratio=$(awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) 'BEGIN { printf "%.3f", b / a }')
    echo "$ratio" >>"$scratch/ratios"
    echo "run $i: A $(((a1 - a0) / 1000)) us, B $(((b1 - b0) / 1000)) us, B / A $ratio" \
        "(records opened $opens_a and $opens_b times)"
done
sort -g "$scratch/ratios" | awk '{ v[NR] = $1 } END {
    printf "B / A: median %.2fx (%.2f-%.2f) over %d runs\n", \
        (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR }'
