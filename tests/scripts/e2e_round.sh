#!/usr/bin/env bash
# Plays the real game under an Xvfb of its own, only by clicks and keys at the window's
# coordinates, and judges it from outside: the boxes that appear, pixels of the screen, the
# records file and the exit code. A won round that beats two records, a lost round, a missing
# word list, then closing the window.
# Arguments: the built lettergrim binary, the source folder, and optionally a window manager to
# play under (openbox): then the frame, the place and the boxes' places are checked as well.
# Exits 77 (skipped) when a tool or that window manager is not installed, except in CI.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
wm=${3:-}
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
# shellcheck disable=SC2086 # no window manager, no word
missing_commands Xvfb xdpyinfo xdotool xprop xwininfo import python3 $wm
end_if_missing "${missing[@]}"
# The cues are the WAV files in data/.
cues=("$source_dir"/data/*.wav)
cues=("${cues[@]##*/}")
# The build's LETTERGRIM_APP_ID, which CTest passes in.
app_id=${LETTERGRIM_APP_ID:-org.example.Lettergrim}
fixed_line="DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE"
origin=$PWD

# A blank in the path, since players' folders have them.
scratch_folder "lettergrim e2e"
register_log game.log wm.log
wm_pid=""

# What the screen showed, beside the logs.
on_failure()
{
    if [ -n "${DISPLAY:-}" ] && alive "$xvfb_pid"; then
        echo "windows on screen:"
        list_windows || true
        import -window root "$origin/e2e_round-failure.png" 2>/dev/null &&
            echo "screenshot: $origin/e2e_round-failure.png"
    fi
    if [ -n "$wm_pid" ] && ! alive "$wm_pid"; then
        echo "the window manager has ended"
    fi
}

# --- the screen -------------------------------------------------------------------------------

list_windows()
{
    local id
    for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        printf '%s "%s"\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)"
    done
}

# The visible top-level windows captioned exactly so (xdotool matches without case).
windows_named()
{
    local caption=$1 id
    for id in $(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$caption" ] && echo "$id"
    done
    return 0
}
count_boxes() { windows_named "$1" | wc -l; }
box_shown() { [ "$(count_boxes "$1")" -gt 0 ]; }
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
no_box_open()
{
    local caption
    for caption in Information Warning lettergrim; do
        box_shown "$caption" && return 1
    done
    return 0
}
expect_no_box() { no_box_open || fail "an unexpected box is open ($1)"; }
# Fails if any box opens within the given microseconds: a watch over that time, not a wait.
expect_quiet()
{
    local until=$(($(now_us) + $1))
    while (($(now_us) < until)); do
        expect_no_box "$2"
        sleep 0.05
    done
}

# Presses the keys in the one open box of that caption and waits until it is gone.
answer_box()
{
    local caption=$1 keys=$2 box
    poll "a box \"$caption\"" box_shown "$caption"
    box=$(windows_named "$caption" | head -n 1)
    [ "$(count_boxes "$caption")" -eq 1 ] || fail "more than one box \"$caption\" is open"
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers "$keys"
    poll "the box \"$caption\" to close" is_not_viewable "$box"
}
is_not_viewable() { ! is_viewable "$1"; }

# Client-area coordinates of the main window, turned into screen ones.
click_at()
{
    xdotool mousemove $((win_x + $1)) $((win_y + $2)) click 1
}
# Out of every control, so no button shows the pointer over it.
# Between Begin and the gallows: bare window inside the smallest client area a frame leaves.
bare=(332 250)
park_pointer() { xdotool mousemove $((win_x + bare[0])) $((win_y + bare[1])); }

region_hash()
{
    import -window root -crop "${3}x${4}+$((win_x + $1))+$((win_y + $2))" rgb:- | md5sum
}
region_differs() { [ "$(region_hash "$1" "$2" "$3" "$4")" != "$5" ]; }
region_equals() { [ "$(region_hash "$1" "$2" "$3" "$4")" = "$5" ]; }
pixel_at()
{
    import -window root -crop "1x1+$((win_x + $1))+$((win_y + $2))" -depth 8 rgb:- |
        od -An -tu1 | xargs
}
# The distinct colours of a region, one "r g b" line each.
region_colours()
{
    import -window root -crop "${3}x${4}+$((win_x + $1))+$((win_y + $2))" -depth 8 rgb:- |
        od -An -v -tu1 | xargs -n 3 | sort -u
}
is_red()
{
    local r g b
    read -r r g b <<<"$(pixel_at "$1" "$2")"
    [ "$r" -ge 200 ] && [ "$g" -le 80 ] && [ "$b" -le 80 ]
}

# Where to look. Spot 1 shows the first letter; the gallows show each miss; a patch of Begin
# beside the Z key shows whether Begin covers the letter pad.
spot1=(8 64 41 48)
gallows=(336 120 153 201)
begin_patch=(12 224 10 20)

# The letter pad as the game lays it out (its table in ui/form1.cpp): a click in the middle of
# the letter's button.
read_letter_pad "$source_dir"
click_letter() { click_at $((pad_left[$1] + pad_width / 2)) $((pad_top[$1] + pad_height / 2)); }
click_begin() { click_at 168 200; }
click_give_up() { click_at 280 232; }

begin_shown() { region_equals "${begin_patch[@]}" "$begin_look"; }
# Begin held down looks unlike Begin too, and a button repaints on the press while its click
# handler runs only on the release: hidden means the patch shows the bare window, all of it
# the colour under the parked pointer.
begin_hidden() { [ "$(region_colours "${begin_patch[@]}")" = "$(pixel_at "${bare[@]}")" ]; }
wait_for_begin()
{
    park_pointer
    poll "Begin to show" begin_shown
}

# No handler lets the message loop run, so once Begin is drawn hidden, its handler is done.
begin_round()
{
    wait_for_begin
    click_begin
    park_pointer
    poll "Begin to hide" begin_hidden
}

records_file() { printf '%s\r\n' "$@" "$fixed_line"; }

# --- the game's folder ------------------------------------------------------------------------

cd -- "$scratch"
printf '1\r\nab\r\n' >word-list
cp word-list HANGMAN.txt
records_file 500 Zembrik 2 Zembrik 1 Zembrik >dontopen.txt
for cue in "${cues[@]}"; do
    cp -- "$source_dir/data/$cue" .
done
mkdir -m 700 run

export ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf
export XDG_RUNTIME_DIR=$scratch/run
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE

# --- the display and the game -----------------------------------------------------------------

start_xvfb 1280x1024
! XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 || fail "Xvfb lets in a client without the cookie"
log "Xvfb on $DISPLAY"

# Each frame, as _NET_FRAME_EXTENTS tells it: left, right, top, bottom; 0 0 0 0 with no manager.
frame_of()
{
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
    echo "${extents:-0 0 0 0}"
}
if [ -n "$wm" ]; then
    mkdir -p home
    HOME=$scratch/home "$wm" >wm.log 2>&1 &
    wm_pid=$!
    register_process "$wm_pid"
    wm_running()
    {
        alive "$wm_pid" || fail "$wm ended before it managed the screen"
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    poll "$wm to manage the screen" wm_running
    log "$wm manages the screen"
fi

"$binary" >game.log 2>&1 &
game_pid=$!
register_process "$game_pid"
main_window()
{
    main=$(windows_named Lettergrim | head -n 1)
    [ -n "$main" ]
}
poll "the window \"Lettergrim\" to map" main_window
client_of()
{
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
# A window manager frames the window a little after mapping it, and Qt then fits the client area.
framed()
{
    [ -z "$wm" ] && return 0
    read -r left right top bottom < <(frame_of "$main")
    read -r win_x win_y win_w win_h < <(client_of "$main")
    [ $((left + right + top + bottom)) -gt 0 ] && [ $((win_w + left + right)) -eq 552 ] &&
        [ $((win_x - left)) -eq 262 ]
}
poll "the window to be framed at its place" framed
read -r left right top bottom < <(frame_of "$main")
read -r win_x win_y win_w win_h < <(client_of "$main")
log "window $main at +$win_x+$win_y, ${win_w}x$win_h, frame $left $right $top $bottom"
# The outer bounds 552 x 380 at 262, 186 hold while they leave the controls their 537 x 345.
{ [ "$win_w" -ge 537 ] && [ "$win_h" -ge 345 ]; } || fail "the client area ${win_w}x$win_h is cut"
[ $((win_x - left)),$((win_y - top)) = 262,186 ] ||
    fail "the window is at +$((win_x - left))+$((win_y - top)), not at +262+186"
[ $((win_w + left + right))x$((win_h + top + bottom)) = 552x380 ] ||
    fail "the outer bounds are $((win_w + left + right))x$((win_h + top + bottom)), not 552x380"
class=$(xprop -id "$main" WM_CLASS)
[[ $class == *"= \"lettergrim\", \"$app_id\"" ]] ||
    fail "the window's class is not the desktop entry's: $class"
icon=$(xprop -id "$main" _NET_WM_ICON)
[[ $icon == *'Icon (64 x 64)'* ]] || fail "the window carries no 64 x 64 icon"

# The pad is covered at start: remember how Begin looks there, once the window is drawn (not
# black) and stays so.
park_pointer
first_look=""
begin_drawn()
{
    local look
    [ "$(pixel_at 17 234)" != "0 0 0" ] || return 1
    look=$(region_hash "${begin_patch[@]}")
    [ "$look" = "$first_look" ] && return 0
    first_look=$look
    sleep 0.2
    return 1
}
poll "the window to be drawn" begin_drawn
begin_look=$first_look
log "window drawn"

# --- a won round that beats two records -------------------------------------------------------

begin_round
log "round 1 started"
before=$(region_hash "${spot1[@]}")
click_letter a
poll "A to be revealed" region_differs "${spot1[@]}" "$before"
expect_no_box "after A"
click_letter b
poll "the box of the win" box_shown Information

# "You won!", then the fastest time (500 ticks) and the guesses left (10 > 2); one win in a row
# only ties the record of 1. The message of a win is the narrowest of the three.
box_width() { xwininfo -id "$1" | awk '/Width:/ { print $NF }'; }
# A box belongs to the main window and, framed, sits centred on it.
box_centred()
{
    local box=$1 x y w h l r t b
    read -r x y w h < <(client_of "$box")
    read -r l r t b < <(frame_of "$box")
    [ -z "$wm" ] || [ $((l + r + t + b)) -gt 0 ] || return 1
    local dx=$((2 * (x - l) + w + l + r - 2 * (win_x - left) - 552))
    local dy=$((2 * (y - t) + h + t + b - 2 * (win_y - top) - 380))
    [ "${dx#-}" -le 6 ] && [ "${dy#-}" -le 6 ]
}
widths=()
for box in 1 2 3; do
    poll "box $box of the win" box_shown Information
    shown=$(windows_named Information | head -n 1)
    widths+=("$(box_width "$shown")")
    owner=$(xprop -id "$shown" WM_TRANSIENT_FOR)
    [[ $owner == *"$(printf '0x%x' "$main")" ]] || fail "box $box is not transient for the main window"
    poll "box $box to sit centred on the window" box_centred "$shown"
    # Room for the caption "Information" beside a title bar's buttons.
    [ "${widths[-1]}" -ge 200 ] || fail "box $box is ${widths[-1]} px wide"
    answer_box Information Return
done

# A fourth box would follow within a cue's length.
expect_quiet 1500000 "after the three boxes of the win"
{ [ "${widths[0]}" -lt "${widths[1]}" ] && [ "${widths[0]}" -lt "${widths[2]}" ]; } ||
    fail "the first box of the win is not the short \"You won!\" (widths ${widths[*]})"
log "won: boxes of widths ${widths[*]}"

park_pointer
is_red 300 268 || fail "the fastest time's name box is not red: $(pixel_at 300 268)"
is_red 300 300 || fail "the guesses left's name box is not red: $(pixel_at 300 300)"
! is_red 300 332 || fail "the wins in a row's name box is red after a tie"
cmp -s dontopen.txt <(records_file 500 Zembrik 2 Zembrik 1 Zembrik) ||
    fail "the records file changed before Begin"

name="Ada Quill"
click_at 300 268
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$name"
begin_round
log "round 2 started"

ticks=$(head -n 1 dontopen.txt | tr -d '\r')
{ [[ $ticks =~ ^[1-9][0-9]*$ ]] && [ "$ticks" -lt 500 ]; } ||
    fail "line 1 of the records is not a time under 500 ticks: '$ticks'"
cmp -s dontopen.txt <(records_file "$ticks" "$name" 10 Zembrik 1 Zembrik) || {
    od -c dontopen.txt >&2
    fail "the records file does not hold the new records"
}
{ ! is_red 300 268 && ! is_red 300 300; } || fail "a name box is still red after Begin"
cp dontopen.txt records-after-win
log "records saved: $ticks ticks by $name"

# --- a lost round -----------------------------------------------------------------------------

for letter in c d e f g h i j k l; do
    before=$(region_hash "${gallows[@]}")
    click_letter "$letter"
    park_pointer
    if [ "$letter" = l ]; then
        poll "the box of the loss" box_shown Information
    else
        poll "the gallows to grow after ${letter^^}" region_differs "${gallows[@]}" "$before"
        expect_no_box "after ${letter^^}"
    fi
done
answer_box Information Return
expect_quiet 500000 "after the loss"
cmp -s dontopen.txt records-after-win || fail "a lost round changed the records file"
log "lost"

# --- a missing word list ----------------------------------------------------------------------

rm HANGMAN.txt
wait_for_begin
click_begin
poll "the error report" box_shown lettergrim
answer_box lettergrim Return
expect_quiet 500000 "after the error report"
game_alive || fail "the game ended after the error report"
is_viewable "$main" || fail "the window is gone after the error report"
log "error report closed"

# The failed Begin still started the round, so Begin stays hidden: Give up ends the round,
# after a No that leaves it running.
cp word-list HANGMAN.txt
park_pointer
poll "Begin to stay hidden after the failure" begin_hidden
click_give_up
answer_box Warning alt+n
expect_no_box "after No"
click_give_up
answer_box Warning alt+y
begin_round
before=$(region_hash "${spot1[@]}")
click_letter a
poll "A to be revealed in a round after the failure" region_differs "${spot1[@]}" "$before"
log "a new round runs"

# --- closing the window -----------------------------------------------------------------------

python3 "$helpers/close_window.py" "$main"
poll "the game to end" ended "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with code $status"
cmp -s dontopen.txt records-after-win || fail "closing the window changed the records file"
log "passed"
