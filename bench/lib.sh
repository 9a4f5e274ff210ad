# shellcheck shell=bash
# What the bench scripts share, beside the script tests' harness (fail, poll, the scratch folder,
# the processes ended at the end, start_xvfb), which it brings in: each sets helpers to
# tests/scripts before it sources this.

# shellcheck source=SCRIPTDIR/../tests/scripts/harness.sh
source "${helpers:?set helpers to tests/scripts}/harness.sh"

# Nanoseconds a process has spent on a CPU, all threads.
cpu_ns() {
    local total=0 task run
    for task in /proc/"$1"/task/*; do
        read -r run _ <"$task/schedstat" || continue
        total=$((total + run))
    done
    echo "$total"
}

# opens_start FILE OUT: counts the opens of FILE by any process from now on (bench/count_opens.py,
# through inotify), until opens_stop OUT sets opens to the count. Sets opens_pid.
opens_start() {
    python3 "$(dirname "${BASH_SOURCE[0]}")/count_opens.py" "$1" >"$2" &
    opens_pid=$!
    register_process "$opens_pid"
    poll "the counter of opens of $1 to start" opens_counting "$1" "$2"
}
opens_counting() {
    [ -s "$2" ] && return 0
    alive "$opens_pid" || fail "the counter of opens of $1 ended"
    return 1
}
# The counter prints its count once it is told to end, and ends well.
opens_stop() {
    kill -TERM "$opens_pid"
    poll "the counter of opens to end" ended "$opens_pid"
    wait "$opens_pid" || fail "the counter of opens failed"
    opens_pid=""
    # shellcheck disable=SC2034 # for the caller
    opens=$(tail -n 1 "$1")
}

# program_window WHAT PID: puts in window the program's own viewable top-level window, found by
# its _NET_WM_PID; fails once the program has ended without one.
program_window() {
    window=$(xdotool search --onlyvisible --pid "$2" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    alive "$2" || fail "$1 ended before its window mapped"
    return 1
}
# await_window WHAT PID STEP: program_window, tried every STEP seconds (0: again at once). Not
# poll: its 20 ms step would blur the start's time the caller measures; bounded by the waiting
# rule all the same.
await_window() {
    local deadline
    deadline=$(($(now_us) + $(wait_budget 30)))
    until program_window "$1" "$2"; do
        [ "$(now_us)" -lt "$deadline" ] || fail "timed out waiting for $1's window"
        [ "$3" = 0 ] || sleep "$3"
    done
}

# opens_check WHAT OPENS SECONDS: a round rereads the records file at every tick, ten times a
# second; fails unless the count is within 30 % of that.
opens_check() {
    local expected=$(($3 * 10))
    if [ "$2" -lt $((expected * 7 / 10)) ] || [ "$2" -gt $((expected * 13 / 10)) ]; then
        fail "$1 opened the records file $2 times in the $3 s measured, not about $expected: \
no round ran all through them"
    fi
}

# The window's scale: its width over the 552 pixels it has at 1x, with no window manager.
window_scale() { xwininfo -id "$1" | awk '/^ *Width:/ { printf "%.4g\n", $2 / 552 }'; }
# A window point at 1x, at the window's scale.
scaled() { awk -v v="$1" -v s="$2" 'BEGIN { printf "%d\n", v * s + 0.5 }'; }

# round_look_check WHAT WINDOW SHOT: the window as a round shows it: the letter pad uncovered, as
# in bench/round-look.png (the pad of a 1x round; some pixels of letters may differ with the
# fonts' rendering), and the bar of guesses left full and blue. Keeps the screenshot in SHOT.
round_look_check() {
    local what=$1 window=$2 shot=$3 scale pad differ bar
    timeout 10 import -window "$window" "$shot" || fail "no screenshot of $what"
    scale=$(window_scale "$window")
    pad="$(scaled 321 "$scale")x$(scaled 97 "$scale")+$(scaled 8 "$scale")+$(scaled 152 "$scale")"
    differ=$(convert "$shot" -crop "$pad" +repage -resize '321x97!' png:- |
        compare -metric AE -fuzz 25% "$(dirname "${BASH_SOURCE[0]}")/round-look.png" - null: 2>&1 ||
        true)
    # At most 4 % of the pad's 31137 pixels: Begin over the pad differs in about 7 %.
    { [[ $differ =~ ^[0-9]+$ ]] && [ "$differ" -le 1245 ]; } ||
        fail "$what does not show a round's letter pad ($differ pixels differ; see $shot)"
    for y in 100 300; do
        bar=$(convert "$shot" -crop "1x1+$(scaled 516 "$scale")+$(scaled "$y" "$scale")" \
            -depth 8 txt:- | tail -n 1)
        [[ $bar == *"#0000FF"* ]] || fail "$what's bar of guesses left is not full ($bar; see $shot)"
    done
}
