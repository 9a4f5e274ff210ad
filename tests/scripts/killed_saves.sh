#!/usr/bin/env bash
# The real game, killed at each system call of a save of the records (the reset, answered Yes),
# on both paths a save takes: through a temporary and, where the file has a second name, in
# place; then the same through a temporary in a process-id namespace of its own. After each kill
# the file holds the old table or the new one, and the first seven lines of both names agree;
# a later save, outside the namespace, clears every temporary the killed ones left. A save held
# still in the middle, in its namespace, keeps its temporary through a save outside, and ends
# well once it goes on.
# Arguments: the built lettergrim binary and the source folder.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands Xvfb xdotool xwininfo strace unshare python3
end_if_missing "${missing[@]}"

scratch_folder "lettergrim killed"
register_log game.log
game_pid="" # the game itself, wherever it runs
launched="" # what was started: the game, or unshare around it
tracer=""

cd -- "$scratch"
mkdir -m 700 run game
export ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf XDG_RUNTIME_DIR=$scratch/run QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
start_xvfb 1280x1024

fixed_line="DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE"
table() { printf '%s\r\n' "$@" "$fixed_line"; }
# Longer than the reset's table, so that a save in place both writes and cuts.
table 30 "Ada Lovelace" 9 "Ada Lovelace" 4 "Ada Lovelace" >old
table 500 Zembrik 2 Zembrik 1 Zembrik >new
cd game
cp -- "$source_dir/data/HANGMAN.txt" .
# What every system call of a save may be; the game makes none of them between rounds
# otherwise, so the Nth of them after the strace attaches is the save's Nth.
calls=openat,open,creat,newfstatat,fstat,statx,lstat,stat,fcntl,pwrite64,pread64,fsync
calls+=,fdatasync,rename,renameat,renameat2,ftruncate,fallocate,unlink,unlinkat,getdents64,dup
calls+=,dup2,dup3,close,flistxattr,fgetxattr,fsetxattr,fremovexattr,fchmod,fchown,ioctl
calls+=,faccessat,faccessat2,kill,getcwd,chdir

temporaries() { find . -maxdepth 1 -name '.dontopen.txt.*' | wc -l; }
game_ended() { ! game_alive; }

game_windows() { { xdotool search --onlyvisible --name '^Lettergrim$' 2>/dev/null || true; } | sort; }

# Starts the game (in a process-id namespace of its own when asked) and waits for its window,
# the one that was not there before: in a namespace the window names another process id.
start_game()
{
    local where=$1 before
    before=$(game_windows)
    if [ "$where" = namespace ]; then
        # The game is no child of this shell: it goes when unshare goes.
        unshare --kill-child --pid --fork --mount --mount-proc "$binary" >"$scratch/game.log" 2>&1 &
        launched=$!
        register_process "$launched"
        child_known() { read -r game_pid _ <"/proc/$launched/task/$launched/children" 2>/dev/null; [ -n "$game_pid" ]; }
        poll "the game to start in its namespace" child_known
    else
        "$binary" >"$scratch/game.log" 2>&1 &
        launched=$!
        register_process "$launched"
        game_pid=$launched
    fi
    new_window() { window=$(comm -13 <(echo "$before") <(game_windows) | head -n 1); [ -n "$window" ]; }
    poll "the game's window" new_window
    read -r win_x win_y < <(xwininfo -id "$window" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
}

question_open() { question=$(xdotool search --onlyvisible --name '^Warning$' 2>/dev/null | head -n 1); [ -n "$question" ]; }
# The first click on a window that is not yet active may only activate it: a double-click on the
# highest guesses left every 2 s until the question is open.
ask_reset()
{
    local clicked=0
    reset_asked()
    {
        question_open && return 0
        if ((${EPOCHREALTIME//[!0-9]/} - clicked >= 2000000)); then
            xdotool mousemove $((win_x + 180)) $((win_y + 300)) click --repeat 2 --delay 60 1
            clicked=${EPOCHREALTIME//[!0-9]/}
        fi
        return 1
    }
    poll "the question of the reset, double-clicking the highest guesses left" reset_asked
}
# As a player does: the box takes the focus, then the key. The game may be killed before the
# key's last request is answered.
answer_yes()
{
    timeout 5 xdotool windowfocus --sync "$question" 2>/dev/null || true
    xdotool key --clearmodifiers Return 2>/dev/null || true
}
question_gone() { ! xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1; }
# The error report is captioned with the program's name; xdotool matches names without case.
error_box_open()
{
    local id
    for id in $(xdotool search --onlyvisible --name '^lettergrim$' 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = lettergrim ] && return 0
    done
    return 1
}

# Closed as a player closes it; the first process of a namespace takes no SIGTERM.
end_game()
{
    python3 "$helpers/close_window.py" "$window"
    poll "the game to end once closed" game_ended
    wait "$launched" 2>/dev/null || true
    game_pid="" launched=""
}

# A save that runs to its end, nothing in its way.
clean_reset()
{
    start_game "$1"
    ask_reset
    answer_yes
    poll "the reset to close its question" question_gone
    saved() { cmp -s dontopen.txt ../new; }
    poll "the reset to write the table" saved
    ! error_box_open || fail "an error box after a clean save"
    end_game
}

put_back_old() { cat ../old >dontopen.txt; } # in place: a second name stays a second name

# Each call one whole save makes, counted on a save that is let run: a line "name k" for the
# k-th call of that name, in the save's order. strace counts each call's invocations apart.
count_calls()
{
    put_back_old
    start_game "$1"
    ask_reset
    strace -p "$game_pid" -o "$scratch/count.trace" -e trace="$calls" 2>/dev/null &
    tracer=$!
    register_process "$tracer"
    attached() { grep -q "TracerPid:.*[1-9]" "/proc/$game_pid/status" 2>/dev/null; }
    poll "strace to attach" attached
    answer_yes
    # shellcheck disable=SC2317 # run by poll
    saved() { cmp -s dontopen.txt ../new; }
    poll "the counted save" saved
    poll "the counted save to close its question" question_gone
    stop "$tracer"
    tracer=""
    end_game
    awk -F'(' '/^[a-z0-9_]+\(/ { print $1, ++seen[$1] }' "$scratch/count.trace" >"$scratch/calls"
}

kill_at_each_call()
{
    local where=$1 path=$2 total n=0 call k kept_old=0 kept_new=0
    count_calls "$where"
    total=$(wc -l <"$scratch/calls")
    [ "$total" -ge 20 ] || fail "a save made only $total system calls ($path, $where)"
    while read -r call k; do
        n=$((n + 1))
        put_back_old
        start_game "$where"
        ask_reset
        strace -p "$game_pid" -o /dev/null -e trace="$call" \
            -e inject="$call":signal=KILL:when="$k" 2>/dev/null &
        tracer=$!
        register_process "$tracer"
        attached() { grep -q "TracerPid:.*[1-9]" "/proc/$game_pid/status" 2>/dev/null; }
        poll "strace to attach" attached
        answer_yes
        poll "the game to be killed at call $n, $call number $k" game_ended
        wait "$launched" 2>/dev/null || true
        wait "$tracer" 2>/dev/null || true
        tracer="" game_pid="" launched=""
        if head -n 7 dontopen.txt | cmp -s - ../old; then
            kept_old=$((kept_old + 1))
        elif head -n 7 dontopen.txt | cmp -s - ../new; then
            kept_new=$((kept_new + 1))
        else
            fail "killed at call $n of $total, $call ($path, $where), the file holds: $(od -c dontopen.txt | head)"
        fi
        if [ "$path" = in_place ]; then
            cmp -s dontopen.txt second-name || fail "the two names differ after call $n ($where)"
        fi
        find . -maxdepth 1 -name '.dontopen.txt.*' >>"$scratch/left"
    done <"$scratch/calls"
    { [ "$kept_old" -gt 0 ] && [ "$kept_new" -gt 0 ]; } ||
        fail "no kill fell before the table was put in place, or none after ($path, $where)"
    echo "$path, $where: $total calls, each killed: $kept_old left the old table, $kept_new the new"
}

# Every temporary a killed save left was cleared by a later one, each save of a namespace the
# leftovers of another, the last save here all.
cleared_every_leftover()
{
    local where=$1 left name
    left=$(sort -u "$scratch/left" | wc -l)
    [ "$left" -gt 0 ] || fail "no kill left a temporary ($where)"
    clean_reset here
    while read -r name; do
        [ ! -e "$name" ] || fail "a later save did not clear $name ($where)"
    done < <(sort -u "$scratch/left")
    [ "$(temporaries)" -eq 0 ] || fail "a temporary is left after a clean save ($where)"
    echo "temporary, $where: later saves cleared the $left temporaries killed saves left"
    : >"$scratch/left"
}

# --- through a temporary ----------------------------------------------------------------------

cp ../old dontopen.txt
: >"$scratch/left"
kill_at_each_call here temporary
cleared_every_leftover here
kill_at_each_call namespace temporary
cleared_every_leftover "namespaces of their own"

# --- a save held still while it writes -------------------------------------------------------

put_back_old
start_game namespace
held_pid=$game_pid held_launched=$launched held_window=$window
ask_reset
strace -p "$held_pid" -o "$scratch/held.trace" -e trace=pwrite64 \
    -e inject=pwrite64:signal=STOP:when=1 2>/dev/null &
tracer=$!
register_process "$tracer"
# shellcheck disable=SC2317 # run by poll
attached() { grep -q "TracerPid:.*[1-9]" "/proc/$held_pid/status" 2>/dev/null; }
poll "strace to attach" attached
answer_yes
held_still() { grep -q 'stopped (SIGSTOP)\|stopped by SIGSTOP' "$scratch/held.trace"; }
poll "the save to stop at its write" held_still
held=$(find . -maxdepth 1 -name '.dontopen.txt.*' -print)
{ [ "$(echo "$held" | wc -l)" -eq 1 ] && [ -n "$held" ]; } || fail "the held save has no one temporary: $held"
game_pid="" launched=""
clean_reset here
[ -e "$held" ] || fail "a save removed the temporary of a save in progress"
game_pid=$held_pid launched=$held_launched window=$held_window
stop "$tracer"
tracer=""
kill -CONT "$held_pid"
held_done() { [ ! -e "$held" ]; }
poll "the held save to finish" held_done
cmp -s dontopen.txt ../new || fail "the held save did not write its table"
! error_box_open || fail "the held save failed with an error box"
end_game
echo "a held save kept its temporary through a save outside and then ended well"

# --- in place, the file having a second name --------------------------------------------------

ln -f dontopen.txt second-name
kill_at_each_call here in_place
clean_reset here
cmp -s second-name ../new || fail "the second name does not see the saved table"
[ "$(temporaries)" -eq 0 ] || fail "a save in place left a temporary"
