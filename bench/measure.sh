#!/usr/bin/env bash
# Whole-process figures of the game beside the floor window, all under one Xvfb, interleaved:
# time from exec to the window mapped, resident memory 3 s after, and CPU time over 20 s of a
# running round (the game, Sound off, the pointer away) and of the floor's three modes: idle
# (floor B), reading the records file at every tick (floor B + read), and repainting a pie and
# a time box as a round does (floor C).
#
#   bench/measure.sh [build folder] [runs]     (defaults: build-bench, 5)
#
# MEASURE_CPU_SECONDS sets the CPU window (20). Each run's screenshot of the round, the programs'
# output and every figure stay in the build folder's measure/. Fails, and reports no figure,
# when it cannot find a program's own window or cannot show that the round ran all through the
# CPU window: over those very seconds a round, and the floor's reading modes, open the records
# file ten times a second (counted from outside, bench/count_opens.py), and at their end the
# game's window shows a round's look (bench/round-look.png).
#
# Needs the game and the floor built (-DLETTERGRIM_BENCH=ON), Xvfb, xdotool, xwininfo, xdpyinfo,
# ImageMagick and python3. Public tools and /proc only.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
helpers=$source_dir/tests/scripts
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
runs=${2:-5}
game="$build/app/lettergrim"
floor="$build/bench/floor/lettergrim_floor"
settle_s=3 # from the window mapped to the memory reading, and to the click on Begin
cpu_s=${MEASURE_CPU_SECONDS:-20}
kinds=(game floorB floorR floorC)

missing_commands Xvfb xdotool xwininfo xdpyinfo import convert compare python3
[ ${#missing[@]} -eq 0 ] || fail "missing ${missing[*]} (scripts/deps.sh installs them)"
for program in "$game" "$floor"; do
    [ -x "$program" ] || fail "$program is not built"
done

out="$build/measure"
rm -rf "$out"
mkdir -p "$out"
scratch_folder lettergrim-measure
results="$out/runs.txt"

# Everything plays in one folder with the shipped files; sound goes to ALSA's null device.
mkdir -p "$scratch/game" "$scratch/runtime"
chmod 700 "$scratch/runtime"
cp "$source_dir"/data/*.txt "$source_dir"/data/*.wav "$scratch/game/"

start_xvfb 1280x1024
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$scratch/runtime" ALSA_CONFIG_PATH="$source_dir/tests/sound/alsa-null.conf"
unset WAYLAND_DISPLAY

status_kib() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status"; }
read_calls() { awk '/^syscr:/ { print $2 }' "/proc/$1/io"; }

# Run in the background: exec keeps $! the program's own process id.
start_kind() {
    case $1 in
    game) exec "$game" ;;
    floorB) exec "$floor" ;;
    floorR) exec "$floor" --read dontopen.txt ;;
    floorC) exec "$floor" --read dontopen.txt --round ;;
    esac
}

# One run: appends "kind run mapped_us rss_kib hwm_kib cpu_us xvfb_us reads opens" to the results.
run_one() {
    local kind=$1 run=$2 start mapped pid window
    cd "$scratch/game"
    start=$(now_us)
    start_kind "$kind" >>"$out/$kind.log" 2>&1 &
    pid=$!
    register_process "$pid"
    await_window "$kind (see $out/$kind.log)" "$pid" 0.005
    mapped=$(($(now_us) - start))

    sleep "$settle_s"
    local rss
    rss=$(status_kib "$pid" VmRSS)
    if [ "$kind" = game ]; then
        local scale
        scale=$(window_scale "$window")
        xdotool mousemove --window "$window" "$(scaled 508 "$scale")" "$(scaled 336 "$scale")" click 1 # Sound off
        xdotool mousemove --window "$window" "$(scaled 168 "$scale")" "$(scaled 200 "$scale")" click 1 # Begin
    fi
    xdotool mousemove 1279 1023 # away from every window
    sleep 1
    local ns0 x0 reads0 ns1 x1 reads1
    opens_start "$scratch/game/dontopen.txt" "$scratch/opens"
    ns0=$(cpu_ns "$pid") x0=$(cpu_ns "$xvfb_pid") reads0=$(read_calls "$pid")
    sleep "$cpu_s"
    ns1=$(cpu_ns "$pid") x1=$(cpu_ns "$xvfb_pid") reads1=$(read_calls "$pid")
    opens_stop "$scratch/opens"

    local hwm
    case $kind in
    game) round_look_check "the game" "$window" "$out/$kind-$run.png" ;;
    floorB) ;;
    *) timeout 10 import -window "$window" "$out/$kind-$run.png" ;;
    esac
    hwm=$(status_kib "$pid" VmHWM)
    stop "$pid"

    if [ "$kind" = floorB ]; then
        [ "$opens" -eq 0 ] || fail "floorB opened the records file $opens times; it reads nothing"
    else
        opens_check "$kind" "$opens" "$cpu_s"
    fi
    local line
    line="$kind $run $mapped $rss $hwm $(((ns1 - ns0) / 1000)) $(((x1 - x0) / 1000))"
    line+=" $((reads1 - reads0)) $opens"
    echo "$line" >>"$results"
    echo "run $line" >&2
}

: >"$results"

# One unmeasured start of each fills the caches every later start would otherwise pay for.
cd "$scratch/game"
for kind in "${kinds[@]}"; do
    start_kind "$kind" >/dev/null 2>&1 &
    program_pid=$!
    register_process "$program_pid"
    poll "$kind's window" program_window "$kind" "$program_pid"
    stop "$program_pid"
done

# Starts alone, many of them, for the time from exec to the window mapped: a start lasts a
# tenth of a second, so short spells of load elsewhere sway single ones.
starts=${MEASURE_STARTS:-21}
: >"$out/starts.txt"
for i in $(seq "$starts"); do
    order="game floorB"
    [ $((i % 2)) -eq 0 ] && order="floorB game"
    for kind in $order; do
        start=$(now_us)
        start_kind "$kind" >/dev/null 2>&1 &
        program_pid=$!
        register_process "$program_pid"
        await_window "$kind" "$program_pid" 0
        echo "$kind $i $(($(now_us) - start))" >>"$out/starts.txt"
        stop "$program_pid"
    done
done

for i in $(seq "$runs"); do
    # Each run starts with the next kind, so none always goes first on a fresher machine.
    for j in "${!kinds[@]}"; do
        run_one "${kinds[$(((i + j) % ${#kinds[@]}))]}" "$i"
    done
done

# "median min max" of a column of a file's lines for a kind, the column scaled down by a divisor.
stats() {
    awk -v k="$2" -v c="$3" -v d="$4" '$1 == k { print $c / d }' "$1" | sort -g | awk '
        { v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}
cell() { stats "$results" "$1" "$2" "$3" | awk -v f="$4" '{ printf f " (" f "-" f ")", $1, $2, $3 }'; }
# Median of the per-run ratios, which pairs runs made side by side.
ratio() {
    awk -v a="$2" -v b="$3" -v c="$4" '
        $1 == a { x[$2] = $c } $1 == b { y[$2] = $c }
        END { for (r in x) if (y[r] > 0) print x[r] / y[r] }' "$1" | sort -g | awk '
        { v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.2fx (%.2f-%.2f)", m, v[1], v[NR] }'
}
start_cell() { stats "$out/starts.txt" "$1" 3 1000 | awk '{ printf "%.1f ms (%.1f-%.1f)", $1, $2, $3 }'; }

share=$((cpu_s * 10000)) # microseconds of CPU in one percent of a core over the window
{
    echo "Medians of $runs interleaved runs (lowest-highest); CPU over $cpu_s s as % of one core."
    echo
    printf '%-8s %-22s %-22s %-22s %-24s %s\n' "" "exec to mapped, ms" "RSS ${settle_s} s after, MiB" \
        "CPU, %" "Xvfb's CPU meanwhile, %" "records opens/s"
    for kind in "${kinds[@]}"; do
        printf '%-8s %-22s %-22s %-22s %-24s %s\n' "$kind" "$(cell "$kind" 3 1000 %.1f)" \
            "$(cell "$kind" 4 1024 %.1f)" "$(cell "$kind" 6 "$share" %.3f)" \
            "$(cell "$kind" 7 "$share" %.3f)" \
            "$(stats "$results" "$kind" 9 "$cpu_s" | cut -d' ' -f1)"
    done
    echo
    echo "Exec to window mapped over $starts starts each, taking turns: game $(start_cell game),"
    echo "floorB $(start_cell floorB)"
    echo
    echo "game / floor, median of the ratios of runs side by side (lowest-highest):"
    echo "  exec to window mapped, game / floorB:  $(ratio "$out/starts.txt" game floorB 3)"
    echo "  resident memory, game / floorB:        $(ratio "$results" game floorB 4)"
    echo "  CPU during a round, game / floorC:     $(ratio "$results" game floorC 6)"
    echo "  CPU during a round, game / floorR:     $(ratio "$results" game floorR 6)"
    echo
    echo "every run: kind, run, mapped us, RSS KiB, peak RSS KiB, CPU us, Xvfb CPU us, read() calls,"
    echo "records opens during the CPU window"
    cat "$results"
} | tee "$out/summary.txt"
echo "screenshots, logs and every start: $out" >&2
