#!/usr/bin/env bash
# Whole-process figures of the game beside the floor window, both under one Xvfb, interleaved:
# time from exec to the window mapped, resident memory 3 s after, and CPU time over 20 s of a
# running round (the game, Sound off) and of idling (the floor).
#
#   bench/measure.sh [build folder] [runs]     (defaults: build-bench, 7)
#
# Needs the game and the floor built (-DLETTERGRIM_BENCH=ON), Xvfb, xdotool, xwininfo and
# GNU time. Public tools and /proc only.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
runs=${2:-7}
game="$build/app/lettergrim"
floor="$build/bench/floor/lettergrim_floor"
settle_s=3 # from the window mapped to the memory reading, and to the click on Begin
cpu_s=${MEASURE_CPU_SECONDS:-20}

for tool in Xvfb xdotool xwininfo xdpyinfo /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing" >&2; exit 1; }
done
for program in "$game" "$floor"; do
    [ -x "$program" ] || { echo "measure.sh: $program is not built" >&2; exit 1; }
done

scratch=$(mktemp -d /tmp/lettergrim-measure-XXXXXX)
xvfb_pid=""
program_pid=""
results="$scratch/results"
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# The game plays in a folder of its own with the shipped files; sound goes to ALSA's null device.
mkdir -p "$scratch/game" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp "$source_dir"/data/*.txt "$source_dir"/data/*.wav "$scratch/game/"
printf 'pcm.!default {\n    type null\n}\n' >"$scratch/alsa-null.conf"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    xdpyinfo -display ":$display" >/dev/null 2>&1 && break
    sleep 0.05
done
xdpyinfo -display ":$display" >/dev/null 2>&1 || { echo "measure.sh: Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime"
export ALSA_CONFIG_PATH="$scratch/alsa-null.conf"
unset WAYLAND_DISPLAY
clock_ticks=$(getconf CLK_TCK)

now_ns() { date +%s%N; }

# utime + stime in clock ticks, read after the command name, which may hold blanks.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$1/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

# Nanoseconds on a CPU, all threads: finer than clock ticks.
cpu_ns() {
    local total=0 task run
    for task in /proc/"$1"/task/*; do
        read -r run _ <"$task/schedstat" || continue
        total=$((total + run))
    done
    echo "$total"
}

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
read_calls() { awk '/^syscr:/ { print $2 }' "/proc/$1/io"; }

# The program that /usr/bin/time started.
child_of() {
    local children=""
    for _ in $(seq 2000); do
        children=$(cat "/proc/$1/task/$1/children" 2>/dev/null || true)
        [ -n "$children" ] && break
        sleep 0.001
    done
    echo "${children%% *}"
}

window_mapped() { xwininfo -name "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# One run: appends "kind mapped_us rss_kib cpu_ticks cpu_us reads max_rss_kib" to the results.
run_one() {
    local kind=$1 program title folder start mapped time_pid pid rss
    if [ "$kind" = game ]; then
        program=$game title=Lettergrim folder="$scratch/game"
    else
        program=$floor title="Lettergrim floor" folder="$scratch"
    fi
    cd "$folder"
    start=$(now_ns)
    /usr/bin/time -v -o "$scratch/time.out" "$program" >"$scratch/$kind.log" 2>&1 &
    time_pid=$!
    until window_mapped "$title"; do
        kill -0 "$time_pid" 2>/dev/null || { echo "measure.sh: $kind exited early" >&2; exit 1; }
    done
    mapped=$(( ($(now_ns) - start) / 1000 ))
    pid=$(child_of "$time_pid")
    program_pid=$pid

    sleep "$settle_s"
    rss=$(rss_kib "$pid")
    if [ "$kind" = game ]; then
        local window
        window=$(xdotool search --name "^$title\$" | head -1)
        xdotool mousemove --window "$window" 508 336 click 1 # Sound off
        xdotool mousemove --window "$window" 168 200 click 1 # Begin
        xdotool mousemove 1200 1000 # away from the window
    fi
    sleep 1
    local ticks0 ns0 reads0 ticks1 ns1 reads1
    ticks0=$(cpu_ticks "$pid") ns0=$(cpu_ns "$pid") reads0=$(read_calls "$pid")
    sleep "$cpu_s"
    ticks1=$(cpu_ticks "$pid") ns1=$(cpu_ns "$pid") reads1=$(read_calls "$pid")

    kill "$pid"
    wait "$time_pid" 2>/dev/null || true
    program_pid=""
    cd "$scratch"
    local max_rss
    max_rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$scratch/time.out")
    local line="$kind $mapped $rss $((ticks1 - ticks0)) $(( (ns1 - ns0) / 1000 )) $((reads1 - reads0)) $max_rss"
    echo "$line" >>"$results"
    echo "run $2: $line" >&2
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$results"

# One unmeasured start of each fills the caches both would otherwise pay for once.
for kind in floor game; do
    if [ "$kind" = game ]; then
        program=$game title=Lettergrim
        cd "$scratch/game"
    else
        program=$floor title="Lettergrim floor"
        cd "$scratch"
    fi
    "$program" >/dev/null 2>&1 &
    program_pid=$!
    until window_mapped "$title"; do sleep 0.01; done
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
done
cd "$scratch"

for i in $(seq "$runs"); do
    # Alternate who goes first, so neither always starts on a warmer machine.
    if [ $((i % 2)) -eq 1 ]; then order="floor game"; else order="game floor"; fi
    for kind in $order; do
        run_one "$kind" "$i"
    done
done

column_of() { awk -v k="$1" -v c="$2" '$1 == k { print $c }' "$results" | median; }

printf '\n%-34s %12s %12s %8s\n' "median of $runs runs" game floor ratio
row() {
    local label=$1 column=$2 scale=$3 unit=$4 g f
    g=$(column_of game "$column")
    f=$(column_of floor "$column")
    awk -v l="$label" -v g="$g" -v f="$f" -v s="$scale" -v u="$unit" 'BEGIN {
        printf "%-34s %10.2f %s %10.2f %s %8s\n", l, g / s, u, f / s, u,
            (f > 0) ? sprintf("%.2fx", g / f) : "-" }'
}
row "exec to window mapped" 2 1000 ms
row "resident memory ${settle_s} s after" 3 1024 MiB
row "peak RSS at exit (time -v)" 7 1024 MiB
row "CPU over ${cpu_s} s (schedstat)" 5 1000 ms
row "CPU over ${cpu_s} s (stat, 1/${clock_ticks} s)" 4 1 tk
row "read() calls over ${cpu_s} s" 6 1 "  "
awk -v s="$cpu_s" -v g="$(column_of game 5)" -v f="$(column_of floor 5)" 'BEGIN {
    printf "%-34s %10.3f %% %10.3f %%\n", "share of one core", g / (s * 1e4), f / (s * 1e4) }'

echo
echo "every run (kind, mapped us, RSS KiB, CPU ticks of 1/${clock_ticks} s, CPU us, reads, peak RSS KiB):"
cat "$results"
