#!/usr/bin/env bash
# The real game under resource limits, judged as the player meets it: either the window is drawn,
# Begin starts a round and closing the window ends the game with exit code 0, or the game prints
# one line naming the cause and ends with exit code 1. Never a black window, a hang or an abort.
# Arguments: the built lettergrim binary and the source folder.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands Xvfb xdotool xwininfo import prlimit strace python3 setsid
end_if_missing "${missing[@]}"

scratch_folder "lettergrim limits"
cd -- "$scratch"
mkdir -m 700 run
export ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
start_xvfb 1280x1024

# The waits here tell what the player saw when they run out (wait_until, which poll waits by):
# each row's outcome is its own, and a row that fails leaves the others to run.
window_shown()
{
    window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Lettergrim$' 2>/dev/null |
        head -n 1)
    [ -n "$window" ]
}
pixel() { import -window root -crop "1x1+$((win_x + $1))+$((win_y + $2))" -depth 8 rgb:- | od -An -tu1 | xargs; }
# Begin's face, then the letter pad once Begin hides: never the black of a window not drawn.
drawn() { [ "$(pixel 17 234)" != "0 0 0" ]; }
begin_face=""
begin_gone() { [ "$(pixel 168 200)" != "$begin_face" ]; }
# Another shown window of the game's: a message box over the window.
box=""
find_box()
{
    box=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | grep -vx "$window" |
        head -n 1)
    [ -n "$box" ]
}
box_or_round() { find_box || begin_gone; }
box_gone() { ! xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | grep -qx "$box"; }
# Return, until the box takes it: a box just mapped may not have its keyboard yet. The box closes
# on the key's press, so sending its release can find no window.
answer_box()
{
    xdotool key --window "$box" Return 2>/dev/null || true
    box_gone
}

# One row: what is run, and what the player must see: "plays", or "ends:" and the line.
limit_case()
{
    local name=$1 expected=$2
    shift 2
    rm -rf game
    mkdir game
    cp -- "$source_dir"/data/* game/
    # Only the three standard files go with it, whatever the test's runner left open.
    (
        cd game
        for fd in "/proc/$BASHPID"/fd/*; do
            fd=${fd##*/}
            [ "$fd" -le 2 ] || eval "exec $fd>&-"
        done
        # A group of its own, so that a game under strace goes with the strace.
        exec setsid "$@" "$binary"
    ) >out.log 2>err.log &
    game_pid=$!
    register_process "$game_pid"
    local seen
    if [ "$expected" = plays ]; then
        if ! wait_until window_shown; then
            seen="no window"
        else
            read -r win_x win_y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF }
                /Absolute upper-left Y/ { y = $NF } END { print x, y }')
            if ! wait_until drawn; then
                seen="a black window"
            else
                begin_face=$(pixel 168 200)
                xdotool mousemove $((win_x + 168)) $((win_y + 200)) click 1
                # Where the cue's libraries find no room to load, Begin's error box tells so;
                # the round goes on once it is answered.
                if wait_until box_or_round && [ -n "$box" ]; then
                    echo "$name: an error box at Begin, answered"
                    wait_until answer_box || true
                fi
                if [ -n "$box" ] && ! box_gone; then
                    seen="an error box that does not close"
                elif ! wait_until begin_gone; then
                    seen="Begin does nothing"
                else
                    python3 "$helpers/close_window.py" "$window"
                    if ! wait_until ended "$game_pid"; then
                        seen="a hang: the window does not close"
                    else
                        wait "$game_pid" && seen=plays || seen="exit code $? after closing"
                    fi
                fi
            fi
        fi
    else
        if ! wait_until ended "$game_pid"; then
            seen="still running"
        else
            local status=0
            wait "$game_pid" || status=$?
            seen="exit $status: $(cat err.log)"
            expected="exit 1: ${expected#ends: }"
        fi
    fi
    stop "$game_pid"
    if [ "$seen" = "$expected" ]; then
        printf '%-44s %s\n' "$name" "$seen"
    else
        printf 'FAILED: %s: expected "%s", saw "%s"\n' "$name" "$expected" "$seen" >&2
        failures=$((failures + 1))
    fi
}

mib=$((1024 * 1024))
# Qt's helper threads drew for the window; with their stacks of 8 MiB they did not fit.
limit_case "address space 100 MiB" plays prlimit --as=$((100 * mib))
limit_case "address space 120 MiB" plays prlimit --as=$((120 * mib))
limit_case "address space 125829120 bytes" plays prlimit --as=125829120
limit_case "10 open files" "ends: lettergrim: too few open files allowed: 10, and the game needs 32" \
    prlimit --nofile=10
limit_case "4 open files" "ends: lettergrim: too few open files allowed: 4, and the game needs 32" \
    prlimit --nofile=4
limit_case "10 open files, 4096 at most" plays prlimit --nofile=10:4096
limit_case "no thread starts" \
    "ends: lettergrim: cannot start a thread: Resource temporarily unavailable" \
    strace -f -o /dev/null -e trace=clone,clone3 -e inject=clone,clone3:error=EAGAIN:when=1+
limit_case "no thread starts after the first" \
    "ends: lettergrim: cannot start a thread: Resource temporarily unavailable" \
    strace -f -o /dev/null -e trace=clone,clone3 -e inject=clone,clone3:error=EAGAIN:when=2+
limit_case "no thread starts after the third" \
    "ends: lettergrim: cannot start a thread: Resource temporarily unavailable" \
    strace -f -o /dev/null -e trace=clone,clone3 -e inject=clone,clone3:error=EAGAIN:when=4+
# Standard error goes to a file, which Qt writes a warning to: not the end of the game.
limit_case "file size 0, a warning to a file" plays prlimit --fsize=0 env -u XDG_RUNTIME_DIR

end_checks
