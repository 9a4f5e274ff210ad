# shellcheck shell=bash
# What every script test, and the benchmarks, share. A script sets `set -euo pipefail` and
# helpers (this folder), then sources this file, which at once traps the script's end:
#
#   scratch_folder NAME [VAR]    a private folder, in VAR (scratch if none), gone at the end
#   register_process PID...      ended at the end, newest first, while still this shell's child
#   register_log FILE...         shown, its tail, when the test fails
#   poll [--base S] WHAT CMD...  waits until CMD succeeds; fails "timed out waiting for WHAT"
#   wait_until [--base S] CMD... the same wait, returning CMD's status instead of failing
#   fail MESSAGE...              "FAILED: MESSAGE", on_failure if the script has one, the
#                                registered logs, exit 1
#   check WHAT CMD... / end_checks   a list of checks, and the failure when any failed
#   missing_commands NAME... / end_if_missing NAME... / skip_case WHAT NAME...
#                                the skip rule, for a test or for one case
#   start_xvfb WxH               an X server of the test's own, DISPLAY and XAUTHORITY exported
#   stop PID...                  ends a process now, as the end would
#   alive PID / ended PID / game_alive   whether a process (the game, in game_pid) still runs
#   pass_on STATUS               ends with a status that what ran has explained already
#   read_letter_pad SOURCE_DIR   the letter pad's places, from the game's own table
#
# While a process that polls_need names (the game in game_pid, and Xvfb) has ended, a poll
# fails at once: waiting longer cannot bring what it waits for.

[ -z "${harness_loaded:-}" ] || return 0
harness_loaded=yes

pids=()
logs=()
scratch_folders=()
failures=0
missing=()
game_pid=""
xvfb_pid=""
declare -A polls_need=([game_pid]="the game")
# Set once the test's end is told: a failure reported, a skip, a status passed on.
harness_told=""
started=$SECONDS

now_us() { echo "${EPOCHREALTIME//[!0-9]/}"; }
log() { printf '[%3ds] %s\n' $((SECONDS - started)) "$*"; }

# --- failing ----------------------------------------------------------------------------------

# A script may define on_failure to show more (windows on screen, a screenshot), and it runs
# before the logs are shown.
harness_report()
{
    harness_told=yes
    echo "FAILED: $*" >&2
    if declare -F on_failure >/dev/null; then
        on_failure >&2 || true
    fi
    local harness_log
    for harness_log in "${logs[@]}"; do
        if [ -s "$harness_log" ]; then
            echo "--- ${harness_log##*/}:" >&2
            tail -n 40 -- "$harness_log" >&2
        fi
    done
}
fail()
{
    harness_report "$@"
    exit 1
}

# register_log FILE...: a path without a leading / is in the scratch folder.
register_log()
{
    local harness_log
    for harness_log in "$@"; do
        [[ $harness_log == /* ]] || harness_log=${scratch:?register_log: no scratch folder}/$harness_log
        logs+=("$harness_log")
    done
}

# --- checks and skips -------------------------------------------------------------------------

# check WHAT COMMAND...: runs the command and tells whether WHAT holds; failures counts the
# checks that failed, and end_checks fails the test if any did.
check()
{
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}
end_checks()
{
    [ "$failures" -eq 0 ] || fail "$failures checks failed"
}

# missing_commands NAME...: adds to missing each one that is not installed.
missing_commands()
{
    local harness_name
    for harness_name in "$@"; do
        command -v "$harness_name" >/dev/null || missing+=("$harness_name")
    done
}

# end_if_missing NAME...: where anything is named, the test ends: skipped (exit 77) on a
# developer's machine, failed in CI, where scripts/deps.sh has installed everything.
end_if_missing()
{
    [ $# -gt 0 ] || return 0
    harness_told=yes
    if [ "${CI:-}" = true ]; then
        echo "FAILED: missing $* (scripts/deps.sh installs them)" >&2
        exit 1
    fi
    echo "SKIPPED: missing $* (scripts/deps.sh installs them)"
    exit 77
}

# skip_case WHAT NAME...: one case that the host lacks what for; skipped by name outside CI, a
# failed check in CI.
skip_case()
{
    local what=$1
    shift
    if [ "${CI:-}" = true ]; then
        echo "FAILED: $what: missing $* (scripts/deps.sh installs them)" >&2
        failures=$((failures + 1))
    else
        echo "SKIPPED: $what: missing $* (scripts/deps.sh installs them)"
    fi
}

# pass_on STATUS: ends the test with a status that what it ran has already explained.
pass_on()
{
    harness_told=yes
    exit "$1"
}

# --- waiting ----------------------------------------------------------------------------------

# Scale of every wait for a developer on a slow machine: a positive number (2, 1.5, 1e1).
if [ -n "${LETTERGRIM_WAIT_SCALE:-}" ] &&
    ! { [[ $LETTERGRIM_WAIT_SCALE =~ ^\+?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$ ]] &&
        LC_ALL=C awk -v scale="$LETTERGRIM_WAIT_SCALE" 'BEGIN { exit !(scale + 0 > 0) }'; }; then
    fail "LETTERGRIM_WAIT_SCALE is \"$LETTERGRIM_WAIT_SCALE\", not a positive number"
fi

# wait_budget BASE: the microseconds a wait may take from now, by the rule harness.py shares:
# BASE seconds times the machine's load factor, max(1, 1-minute load average / online CPUs),
# times LETTERGRIM_WAIT_SCALE where set.
wait_budget()
{
    local harness_load harness_cpus
    read -r harness_load _ </proc/loadavg
    harness_cpus=$(nproc)
    LC_ALL=C awk -v base="$1" -v load="$harness_load" -v cpus="$harness_cpus" \
        -v scale="${LETTERGRIM_WAIT_SCALE:-1}" \
        'BEGIN { f = load / cpus; if (f < 1) f = 1; printf "%d\n", base * 1000000 * f * scale }'
}

# wait_until [--base SECONDS] COMMAND...: runs the command every 20 ms until it succeeds, for
# the budget of a base of 30 s or the longer one given, and once more at its end; returns the
# last run's status. Gives up early, naming in poll_gone what ended, once a process polls_need
# names has ended. The one waiting rule: poll and stop wait through it.
wait_until()
{
    local harness_base=30
    if [ "${1:-}" = --base ]; then
        harness_base=${2:-}
        shift 2 || true
    fi
    if ! [[ $harness_base =~ ^[0-9]+$ ]] || [ "$harness_base" -lt 30 ]; then
        fail "a wait's base must be whole seconds, 30 or more, not \"$harness_base\""
    fi
    [ $# -gt 0 ] || fail "wait_until: no command to wait for"
    local harness_deadline harness_var harness_pid
    harness_deadline=$((${EPOCHREALTIME//[!0-9]/} + $(wait_budget "$harness_base")))
    poll_gone=""
    while :; do
        "$@" && return 0
        for harness_var in "${!polls_need[@]}"; do
            harness_pid=${!harness_var:-}
            if [ -n "$harness_pid" ] && ! alive "$harness_pid"; then
                "$@" && return 0
                poll_gone=${polls_need[$harness_var]}
                return 1
            fi
        done
        ((${EPOCHREALTIME//[!0-9]/} < harness_deadline)) || break
        sleep 0.02
    done
    "$@"
}

# poll [--base SECONDS] WHAT COMMAND...: waits until the command succeeds, or fails the test.
poll()
{
    local harness_base=(--base 30)
    if [ "${1:-}" = --base ]; then
        harness_base=(--base "${2:-}")
        shift 2 || true
    fi
    [ $# -ge 2 ] || fail "usage: poll [--base SECONDS] WHAT COMMAND..."
    local harness_what=$1
    shift
    wait_until "${harness_base[@]}" "$@" && return 0
    [ -z "$poll_gone" ] || fail "$poll_gone ended while waiting for $harness_what"
    fail "timed out waiting for $harness_what"
}

# --- processes --------------------------------------------------------------------------------

# Puts in harness_state the state and parent of a process, from its stat (the command's name
# before them may hold blanks and parentheses).
harness_read_stat()
{
    harness_state=""
    { read -r harness_state <"/proc/$1/stat"; } 2>/dev/null || return 1
    harness_state=${harness_state##*) }
}
# alive PID: it runs. One that has ended stays a zombie until waited for, and kill -0 still
# reaches it.
alive()
{
    local harness_state
    [ -n "${1:-}" ] && harness_read_stat "$1" || return 1
    [[ ${harness_state%% *} != [ZX] ]]
}
game_alive() { alive "$game_pid"; }
ended() { ! alive "$1"; }
# Still this shell's child: a number that was reaped may have gone to another's process.
own_child()
{
    local harness_state harness_parent
    harness_read_stat "$1" || return 1
    read -r _ harness_parent _ <<<"$harness_state"
    [ "$harness_parent" = "$BASHPID" ]
}

register_process() { pids+=("$@"); }

# stop PID...: ends each process that is still this shell's child: TERM (and CONT, should it be
# stopped), a wait by the waiting rule, then KILL, and reaps it. Empty arguments are skipped; a
# process stopped is no longer registered, and no poll needs it any more.
stop()
{
    local harness_pid harness_var harness_kept
    for harness_pid in "$@"; do
        [ -n "$harness_pid" ] || continue
        harness_kept=()
        for harness_var in "${pids[@]}"; do
            [ "$harness_var" = "$harness_pid" ] || harness_kept+=("$harness_var")
        done
        pids=("${harness_kept[@]}")
        for harness_var in "${!polls_need[@]}"; do
            [ "${!harness_var:-}" != "$harness_pid" ] || printf -v "$harness_var" '%s' ""
        done
        own_child "$harness_pid" || continue
        harness_end "$harness_pid"
    done
}
harness_end()
{
    # Waiting on this one process alone: another that has ended does not cut the wait short.
    local -A polls_need=()
    kill -TERM "$1" 2>/dev/null || true
    kill -CONT "$1" 2>/dev/null || true
    wait_until ended "$1" || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# --- the scratch folder and the end -----------------------------------------------------------

# scratch_folder NAME [VAR]: makes $TMPDIR/NAME.XXXXXX, private, puts its path in VAR (scratch
# if none) and removes it at the end.
scratch_folder()
{
    local harness_folder
    harness_folder=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || fail "cannot make a scratch folder"
    scratch_folders+=("$harness_folder")
    printf -v "${2:-scratch}" '%s' "$harness_folder"
}

# At the end: a failure no check explained is told (set -e ends a script without a word), every
# registered process ends, newest first, and the scratch folders go.
cleanup()
{
    local harness_status=$? harness_command=$BASH_COMMAND harness_i harness_all
    if [ "$harness_status" -ne 0 ] && [ -z "$harness_told" ]; then
        harness_report "\"$harness_command\" ended the test with status $harness_status"
    fi
    harness_all=("${pids[@]}")
    for ((harness_i = ${#harness_all[@]} - 1; harness_i >= 0; harness_i--)); do
        stop "${harness_all[harness_i]}"
    done
    if [ ${#scratch_folders[@]} -gt 0 ]; then
        cd / && rm -rf -- "${scratch_folders[@]}"
    fi
}
trap cleanup EXIT
harness_signal()
{
    harness_report "ended by SIG$1"
    exit "$2"
}
trap 'harness_signal HUP 129' HUP
trap 'harness_signal INT 130' INT
trap 'harness_signal TERM 143' TERM

# --- an X server of the test's own ------------------------------------------------------------

# Writes to $1 an X authority file with one fresh cookie. An Xvfb started with -auth on it lets
# in only clients that hold the file, so nothing else on the machine that reads the same DISPLAY
# (a stale DISPLAY=:0, say) can draw on the server or click into the game. The entry names no
# display, as the number is known only once Xvfb has picked it.
write_xauthority()
{
    local cookie
    cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    {
        printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020'
        # shellcheck disable=SC2001 # each pair of hex digits becomes a byte
        printf '%b' "$(sed 's/../\\x&/g' <<<"$cookie")"
    } >"$1"
}

harness_display_written()
{
    local harness_number
    { read -r harness_number <"$scratch/display"; } 2>/dev/null && [ -n "$harness_number" ]
}
harness_x_answers() { xdpyinfo >/dev/null 2>&1; }

# start_xvfb WxH: an Xvfb with one screen of that size at 24 bits, on a display no one else uses
# (the server picks a free one: -displayfd), letting in only holders of its own cookie and no
# TCP. Returns once it answers, with DISPLAY and XAUTHORITY exported and the server in xvfb_pid;
# display, xauthority and xvfb.log are in the scratch folder.
start_xvfb()
{
    [[ ${1:-} =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] ||
        fail "start_xvfb: a screen size such as 1280x1024, not \"${1:-}\""
    [ -n "${scratch:-}" ] || fail "start_xvfb: no scratch folder"
    command -v Xvfb >/dev/null || end_if_missing Xvfb
    write_xauthority "$scratch/xauthority"
    export XAUTHORITY=$scratch/xauthority
    # -noreset: a server that resets when its last client leaves turns away one that connects
    # in that moment (a window manager right after a probe).
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "${1}x24" -nolisten tcp -noreset \
        3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
    xvfb_pid=$!
    register_process "$xvfb_pid"
    register_log "$scratch/xvfb.log"
    polls_need[xvfb_pid]=Xvfb
    poll "Xvfb to pick a display" harness_display_written
    DISPLAY=:$(head -n 1 "$scratch/display")
    export DISPLAY
    if command -v xdpyinfo >/dev/null; then
        poll "Xvfb to answer" harness_x_answers
    fi
}

# --- the game's own layout --------------------------------------------------------------------

# read_letter_pad SOURCE_DIR: the letter pad's places as the game lays it out, read from its
# table (kPad in ui/form1.cpp) and the size its buttons are made with, so that a click follows
# the window: pad_left[letter] and pad_top[letter] (a to z) at 1x, and pad_width and pad_height.
read_letter_pad()
{
    local harness_file=$1/ui/form1.cpp harness_text harness_entry harness_letter harness_left harness_top
    local harness_size
    [ -r "$harness_file" ] || fail "no $harness_file to read the letter pad from"
    harness_text=$(tr -s ' \n' '  ' <"$harness_file")
    declare -gA pad_left=() pad_top=()
    if [[ $harness_text == *" kPad{"* ]]; then
        harness_entry=${harness_text#* kPad\{}
        harness_entry=${harness_entry%%;*}
        while read -r harness_letter harness_left harness_top; do
            pad_left[$harness_letter]=$harness_left
            # shellcheck disable=SC2034 # for the caller
            pad_top[$harness_letter]=$harness_top
        done < <(grep -oE "\{ ?'[a-z]', ?[0-9]+, ?[0-9]+ ?\}" <<<"$harness_entry" | tr -d "{}'," |
            xargs -n 3)
    fi
    for harness_letter in {a..z}; do
        [ -n "${pad_left[$harness_letter]:-}" ] ||
            fail "no place for the letter $harness_letter in kPad in $harness_file"
    done
    [ ${#pad_left[@]} -eq 26 ] || fail "kPad in $harness_file has ${#pad_left[@]} letters, not 26"
    harness_size=$(grep -oE 'key\.left, ?key\.top, ?[0-9]+, ?[0-9]+' <<<"$harness_text" || true)
    if [ -z "$harness_size" ] || [ "$(wc -l <<<"$harness_size")" -ne 1 ]; then
        fail "no one size of the letter pad's buttons (key.left, key.top, W, H) in $harness_file"
    fi
    # shellcheck disable=SC2034 # for the caller
    IFS=', ' read -r _ _ pad_width pad_height <<<"${harness_size//, /,}"
}
