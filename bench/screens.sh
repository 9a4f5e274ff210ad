#!/usr/bin/env bash
# What a player sees, kept to compare two builds pixel for pixel: the window at start, in a round
# after three misses, with the box of a win open and with the box of a loss open, each under an
# Xvfb of its own at the given scale.
#
#   bench/screens.sh take GAME FOLDER [SCALE]     (SCALE 1 or 2, default 1)
#   bench/screens.sh compare FOLDER FOLDER
#
# Each state is sampled for 3 s, so a blinking cursor and the round's pie show every look they
# have; a state's record is the set of distinct looks. After Begin the pie and the time box show
# the clock, which no two runs stop at the same tick: they are blanked in the whole-screen looks,
# and the pie's looks in the round are kept on their own. take fails if the game does not go
# through the round as a player would see.
set -euo pipefail

fail() {
    echo "screens.sh: $*" >&2
    exit 1
}

compare() {
    local a=$1 b=$2 state same=0
    for state in start round pie win loss; do
        [ -s "$a/$state.looks" ] && [ -s "$b/$state.looks" ] || fail "no $state looks in $a or $b"
        if cmp -s "$a/$state.looks" "$b/$state.looks"; then
            echo "$state: identical ($(wc -l <"$a/$state.looks") looks)"
        else
            echo "$state: DIFFERS"
            diff "$a/$state.looks" "$b/$state.looks" || true
            same=1
        fi
    done
    return "$same"
}

if [ "${1:-}" = compare ]; then
    [ $# -eq 3 ] || fail "usage: screens.sh compare FOLDER FOLDER"
    compare "$2" "$3"
    exit
fi
[ "${1:-}" = take ] && [ $# -ge 3 ] || fail "usage: screens.sh take GAME FOLDER [SCALE]"
game=$(readlink -f -- "$2")
out=$3
scale=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# shellcheck source=bench/lib.sh
source "$here/lib.sh"
for tool in Xvfb xdotool xwininfo xdpyinfo import convert; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
mkdir -p "$out"
out=$(readlink -f -- "$out")
rm -f "$out"/*.looks "$out"/*.png

scratch=$(mktemp -d /tmp/lettergrim-screens-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

cd "$scratch"
mkdir -m 700 runtime
printf '1\r\nab\r\n' >HANGMAN.txt
# A fastest time of one tick stands, so the time a round took shows nowhere after it.
printf '%s\r\n' 1 Zembrik 2 Zembrik 1 Zembrik \
    "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE" >dontopen.txt
cp "$source_dir"/data/*.wav .
printf 'pcm.!default {\n    type null\n}\n' >alsa-null.conf

poll() {
    local what=$1 deadline=$(($(now_us) + 15000000))
    shift
    until "$@"; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        [ "$(now_us)" -lt "$deadline" ] || fail "timed out waiting for $what"
        sleep 0.05
    done
}

start_xvfb $((1280 * scale))x$((1024 * scale)) "$scratch" "$scratch/xvfb.log"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime"
export ALSA_CONFIG_PATH="$scratch/alsa-null.conf" QT_SCALE_FACTOR=$scale
unset WAYLAND_DISPLAY QT_XCB_NO_MITSHM QT_NO_GLIB

"$game" >game.log 2>&1 &
game_pid=$!
main=""
main_mapped() {
    main=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Lettergrim$' 2>/dev/null | head -n 1 || true)
    [ -n "$main" ]
}
poll "the window" main_mapped
read -r win_x win_y < <(xwininfo -id "$main" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')

# Window coordinates at 1x, to the screen's.
click_at() { xdotool mousemove $((win_x + $1 * scale)) $((win_y + $2 * scale)) click 1; }
park_pointer() { xdotool mousemove $((win_x + 540 * scale)) $((win_y + 370 * scale)); }
region() { echo "$(($3 * scale))x$(($4 * scale))+$((win_x + $1 * scale))+$((win_y + $2 * scale))"; }
region_hash() { import -window root -crop "$(region "$@")" rgb:- | md5sum | cut -d' ' -f1; }
box_open() { [ -n "$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null || true)" ]; }
no_box_open() { ! box_open; }

declare -A key_x=([a]=16 [b]=152 [c]=88 [d]=80 [e]=72 [f]=112 [g]=144 [h]=176 [i]=232
    [j]=208 [k]=240 [l]=272)
key_row() { case $1 in [ei]) echo 152 ;; [adfghjkl]) echo 184 ;; *) echo 216 ;; esac; }
gallows=(336 120 153 201)
spot1=(8 64 41 48)
guess() {
    local before
    before=$(region_hash "${gallows[@]}")$(region_hash "${spot1[@]}")
    click_at $((key_x[$1] + 16)) $(($(key_row "$1") + 16))
    park_pointer
    changed() { box_open || [ "$(region_hash "${gallows[@]}")$(region_hash "${spot1[@]}")" != "$before" ]; }
    poll "the guess ${1^^} to show" changed
}

# The distinct looks of the screen over 3 s; after Begin with the pie and the time box blanked,
# and in the round the pie's own looks.
sample() {
    local state=$1 blank=${2:-} i
    local pie time
    pie=$(region 96 256 25 25)
    time=$(region 48 256 41 24)
    for i in $(seq 40); do
        import -window root "$scratch/shot.png"
        if [ -n "$blank" ]; then
            convert "$scratch/shot.png" -fill black \
                -draw "rectangle $(corners "$pie")" -draw "rectangle $(corners "$time")" \
                "$scratch/shot.png"
        fi
        convert "$scratch/shot.png" rgb:- | md5sum | cut -d' ' -f1 >>"$scratch/$state"
        [ "$i" -eq 1 ] && cp "$scratch/shot.png" "$out/$state.png"
        sleep 0.05
    done
    sort -u "$scratch/$state" >"$out/$state.looks"
    [ "$blank" = pie ] || return 0
    # The pie alone, until it has shown the ten looks of a second or for 20 s.
    local until=$(($(now_us) + 20000000))
    while [ "$(now_us)" -lt "$until" ] && [ "$(sort -u "$scratch/pie" 2>/dev/null | wc -l)" -lt 10 ]; do
        import -window root -crop "$pie" rgb:- | md5sum | cut -d' ' -f1 >>"$scratch/pie"
    done
    sort -u "$scratch/pie" >"$out/pie.looks"
}
# "x0,y0 x1,y1" of an ImageMagick geometry WxH+X+Y.
corners() {
    local w h x y
    IFS='x+' read -r w h x y <<<"$1"
    echo "$x,$y $((x + w - 1)),$((y + h - 1))"
}
# Twice the same look 300 ms apart: the window has drawn what the last step changed.
settled() {
    local a b
    a=$(import -window root rgb:- | md5sum)
    sleep 0.3
    b=$(import -window root rgb:- | md5sum)
    [ "$a" = "$b" ]
}

park_pointer
pixel_at() { import -window root -crop "$(region "$1" "$2" 1 1)" -depth 8 rgb:- | od -An -tu1 | xargs; }
window_drawn() { [ "$(pixel_at 17 234)" != "0 0 0" ] && settled; }
poll "the window to be drawn" window_drawn
sample start

click_at 168 200 # Begin
park_pointer
sleep 0.3
for letter in c d e; do guess "$letter"; done
no_box_open || fail "a box opened after three misses"
sample round pie

guess a
guess b
poll "the box of the win" box_open
sleep 0.5
sample win blank
# The win's boxes, one after another: "You won!", then each record beaten.
for _ in 1 2 3 4; do
    box_open || break
    box=$(xdotool search --onlyvisible --name '^Information$' | head -n 1)
    timeout 5 xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers Return
    box_closed() { ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }
    poll "the box to close" box_closed
    sleep 0.5
done
no_box_open || fail "a box is still open after the win"

click_at 168 200 # Begin
park_pointer
sleep 0.3
for letter in c d e f g h i j k l; do guess "$letter"; done
poll "the box of the loss" box_open
sleep 0.5
sample loss blank
echo "screens.sh: looks at ${scale}x in $out: $(cat "$out"/*.looks | wc -l)"
