#!/usr/bin/env bash
# Two builds of the game in a round at the same time under one Xvfb, side by side, and the CPU
# time of each over the same window: the machine's other load falls on both alike.
#
#   bench/compare_cpu.sh GAME_A GAME_B [runs] [seconds]     (defaults: 5, 10)
#
# Prints each run's CPU microseconds and B / A, then the median ratio. A build may be a script
# that execs the game, to try an environment setting.
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: compare_cpu.sh GAME_A GAME_B [runs] [seconds]" >&2; exit 2; }
games=("$(readlink -f -- "$1")" "$(readlink -f -- "$2")")
runs=${3:-5}
seconds=${4:-10}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")

fail() {
    echo "compare_cpu.sh: $*" >&2
    exit 1
}
# shellcheck source=bench/lib.sh
source "$here/lib.sh"
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
scratch=$(mktemp -d /tmp/lettergrim-compare-XXXXXX)
pids=()
xvfb_pid=""
cleanup() {
    for pid in "${pids[@]}" $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -m 700 "$scratch/runtime"
printf 'pcm.!default {\n    type null\n}\n' >"$scratch/alsa-null.conf"
export XDG_RUNTIME_DIR="$scratch/runtime" ALSA_CONFIG_PATH="$scratch/alsa-null.conf"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
start_xvfb 1280x1024 "$scratch" "$scratch/xvfb.log"

# Starts a build in a folder of its own, puts its window at x, and begins a round, Sound off.
begin() {
    local game=$1 folder=$2 x=$3 pid window=""
    mkdir -p "$folder"
    cp "$source_dir"/data/*.txt "$source_dir"/data/*.wav "$folder/"
    (cd "$folder" && exec "$game" >/dev/null 2>&1) &
    pid=$!
    deadline=$(($(now_us) + 10000000))
    while [ -z "$window" ]; do
        kill -0 "$pid" 2>/dev/null || fail "$game ended before its window mapped"
        [ "$(now_us)" -lt "$deadline" ] || fail "$game's window did not map"
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    done
    sleep 1
    xdotool windowmove "$window" "$x" 10
    sleep 0.5
    xdotool mousemove --window "$window" 508 336 click 1 # Sound off
    xdotool mousemove --window "$window" 168 200 click 1 # Begin
    xdotool mousemove 1279 1023
    echo "$pid"
}

: >"$scratch/ratios"
for i in $(seq "$runs"); do
    pids=()
    pids+=("$(begin "${games[0]}" "$scratch/a$i" 0)")
    pids+=("$(begin "${games[1]}" "$scratch/b$i" 640)")
    sleep 1
    a0=$(cpu_ns "${pids[0]}") b0=$(cpu_ns "${pids[1]}")
    sleep "$seconds"
    a1=$(cpu_ns "${pids[0]}") b1=$(cpu_ns "${pids[1]}")
    kill "${pids[@]}"
    wait "${pids[@]}" 2>/dev/null || true
    pids=()
    ratio=$(awk -v a=$((a1 - a0)) -v b=$((b1 - b0)) 'BEGIN { printf "%.3f", b / a }')
    echo "$ratio" >>"$scratch/ratios"
    echo "run $i: A $(((a1 - a0) / 1000)) us, B $(((b1 - b0) / 1000)) us, B / A $ratio"
done
sort -g "$scratch/ratios" | awk '{ v[NR] = $1 } END {
    printf "B / A: median %.2fx (%.2f-%.2f) over %d runs\n", \
        (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[1], v[NR], NR }'
