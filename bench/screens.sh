#!/usr/bin/env bash
# What a player sees, kept to compare two builds pixel for pixel: the window at start, in a round
# after three misses, with the box of a win open and with the box of a loss open, each under an
# Xvfb of its own at the given scale.
#
#   bench/screens.sh take GAME FOLDER [SCALE]     (SCALE 1, 1.5 or 2, default 1)
#   bench/screens.sh compare FOLDER FOLDER
#
# Each state is sampled for 3 s, so a blinking cursor and the round's pie show every look they
# have; a state's record is the set of distinct looks. The game's clock is its count of ticks,
# which stands still while the game is stopped (SIGSTOP), so the round's picture (round.png, the
# moment look) is taken stopped at one tick, 25.5 s after Begin, on every build; the last guess
# of the win and of the loss is clicked while the game stands just after the tick at 60.5 s (or
# 40.5 s into the second round), so it is counted at the next tick, and the time box and pie
# they keep show the same second (win.moment, loss.moment; the click can still land after the
# next tick, so their looks blank the pie). The round's 3 s sample blanks the pie and the time
# box, and the pie's ten looks are kept on their own, in the order of the tenths (pie-0.png ...
# pie-9.png). take fails if the game does not go through the round
# as a player would see, or the clock passes a moment before it is taken.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
helpers=$source_dir/tests/scripts
# shellcheck source=SCRIPTDIR/lib.sh
source "$here/lib.sh"

compare() {
    local a=$1 b=$2 state same=0
    for state in start round pie moment win loss; do
        { [ -s "$a/$state.looks" ] && [ -s "$b/$state.looks" ]; } || fail "no $state looks in $a or $b"
        if cmp -s "$a/$state.looks" "$b/$state.looks"; then
            echo "$state: identical ($(wc -l <"$a/$state.looks") looks)"
        else
            echo "$state: DIFFERS"
            diff "$a/$state.looks" "$b/$state.looks" || true
            same=1
        fi
    done
    for state in win loss; do
        [ "$(cat "$a/$state.moment")" = "$(cat "$b/$state.moment")" ] ||
            echo "$state: at different ticks, $(cat "$a/$state.moment") and $(cat "$b/$state.moment")"
    done
    return "$same"
}

if [ "${1:-}" = compare ]; then
    [ $# -eq 3 ] || fail "usage: screens.sh compare FOLDER FOLDER"
    status=0
    compare "$2" "$3" || status=$?
    pass_on "$status"
fi
{ [ "${1:-}" = take ] && [ $# -ge 3 ]; } || fail "usage: screens.sh take GAME FOLDER [SCALE]"
game=$(readlink -f -- "$2")
out=$3
scale=${4:-1}
case $scale in 1 | 1.5 | 2) ;; *) fail "the scale is 1, 1.5 or 2, not \"$scale\"" ;; esac
missing_commands Xvfb xdotool xwininfo xdpyinfo import convert
[ ${#missing[@]} -eq 0 ] || fail "missing ${missing[*]}"
mkdir -p "$out"
out=$(readlink -f -- "$out")
rm -f "$out"/*.looks "$out"/*.png "$out"/*.moment

scratch_folder lettergrim-screens
register_log game.log
cd "$scratch"
mkdir -m 700 runtime
printf '1\r\nab\r\n' >HANGMAN.txt
# A fastest time of one tick stands, so the time a round took shows nowhere after it.
printf '%s\r\n' 1 Zembrik 2 Zembrik 1 Zembrik \
    "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE" >dontopen.txt
cp "$source_dir"/data/*.wav .

start_xvfb "$(scaled 1280 "$scale")x$(scaled 1024 "$scale")"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime"
export ALSA_CONFIG_PATH="$source_dir/tests/sound/alsa-null.conf" QT_SCALE_FACTOR=$scale
unset WAYLAND_DISPLAY QT_XCB_NO_MITSHM QT_NO_GLIB

"$game" >game.log 2>&1 &
game_pid=$!
register_process "$game_pid"
main=""
main_mapped() {
    main=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Lettergrim$' 2>/dev/null | head -n 1 || true)
    [ -n "$main" ]
}
poll "the window" main_mapped
read -r win_x win_y < <(xwininfo -id "$main" |
    awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')

# Window coordinates at 1x, to the screen's.
px() { scaled "$1" "$scale"; }
click_at() { xdotool mousemove $((win_x + $(px "$1"))) $((win_y + $(px "$2"))) click 1; }
park_pointer() { xdotool mousemove $((win_x + $(px 540))) $((win_y + $(px 370))); }
region() { echo "$(px "$3")x$(px "$4")+$((win_x + $(px "$1")))+$((win_y + $(px "$2")))"; }
# The pixels of a part of the screen.
grab() { import -window root ppm:- | convert ppm:- -crop "$1" +repage -depth 8 rgb:-; }
region_hash() { grab "$(region "$@")" | md5sum | cut -d' ' -f1; }
box_open() { [ -n "$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null || true)" ]; }
no_box_open() { ! box_open; }

# The letter pad as the game lays it out (its table in ui/form1.cpp).
read_letter_pad "$source_dir"
click_letter() { click_at $((pad_left[$1] + pad_width / 2)) $((pad_top[$1] + pad_height / 2)); }
gallows=(336 120 153 201)
spot1=(8 64 41 48)
guess() {
    local before
    before=$(region_hash "${gallows[@]}")$(region_hash "${spot1[@]}")
    click_letter "$1"
    park_pointer
    changed() { box_open || [ "$(region_hash "${gallows[@]}")$(region_hash "${spot1[@]}")" != "$before" ]; }
    poll "the guess ${1^^} to show" changed
}

pie_geom=$(region 96 256 25 25)
time_geom=$(region 48 256 41 24)

# The time box's look, over and over, to count its changes: the seconds of the clock.
watch_time() {
    while :; do
        grab "$time_geom" | md5sum | cut -d' ' -f1 >>"$scratch/time.seq"
    done
}
# From now on, counts from the look the time box has now.
watch_reset() {
    : >"$scratch/time.seq"
    poll "the time box's look" test -s "$scratch/time.seq"
}
changes() { echo $(($(uniq "$scratch/time.seq" | wc -l) - 1)); }
clock_reached() { [ "$(changes)" -ge "$1" ]; }
watcher_saw() { [ "$(tail -n 1 "$scratch/time.seq")" = "$1" ]; }
# The seconds the clock shows in a frame taken while the game is stopped: the time box's
# changes once the watcher has seen the frame's look.
clock_seconds() {
    poll "the watcher to see the time box" watcher_saw "$1"
    changes
}

# The screen once the X server has drawn all the stopped game sent: two grabs alike.
still_frame() {
    import -window root "ppm:$scratch/still.ppm"
    poll "the screen to stand still while the game is stopped" screen_stands_still
}
screen_stands_still() {
    import -window root "ppm:$scratch/again.ppm"
    cmp -s "$scratch/still.ppm" "$scratch/again.ppm" && return 0
    mv "$scratch/again.ppm" "$scratch/still.ppm"
    return 1
}
crop_hash() { convert "$1" -crop "$2" +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

# The pie's looks by tenth, from fewest red pixels to most (the round's sample finds them).
pie_look=()
pie_tenth() {
    local t
    for t in "${!pie_look[@]}"; do
        [ "${pie_look[$t]}" = "$1" ] && echo "$t" && return
    done
    echo -1
}
red_pixels() { od -An -v -tu1 -w3 "$1" | awk '$1 == 255 && $2 == 0 && $3 == 0 { n++ } END { print n + 0 }'; }
rank_pie_looks() {
    local file hash t=0 side
    side=$(px 25)
    for file in "$scratch"/pie-*.rgb; do
        hash=${file##*/pie-}
        echo "$(red_pixels "$file") ${hash%.rgb}"
    done | sort -n >"$scratch/pie.ranked"
    [ "$(wc -l <"$scratch/pie.ranked")" -eq 10 ] ||
        fail "the pie showed $(wc -l <"$scratch/pie.ranked") looks, not ten"
    [ "$(cut -d' ' -f1 "$scratch/pie.ranked" | sort -u | wc -l)" -eq 10 ] ||
        fail "two of the pie's looks have as many red pixels"
    while read -r _ hash; do
        pie_look[t]=$hash
        convert -size "${side}x${side}" -depth 8 "rgb:$scratch/pie-$hash.rgb" "$out/pie-$t.png"
        t=$((t + 1))
    done <"$scratch/pie.ranked"
}

# Stops the game at the tick that shows SECOND (since watch_reset) and TENTH; it stays stopped
# with the frame in still.ppm, the first that shows that tick. Each step lets the game run for
# 5 ms, a twentieth of a tick, timed by a read that nothing answers rather than a new process.
exec {nap}<> <(:)
half_past() {
    [ "$(pie_tenth "$(grab "$pie_geom" | md5sum | cut -d' ' -f1)")" -ge 5 ] || clock_reached "$1"
}
stop_at() {
    local second=$1 tenth=$2 now now_tenth frame_pie
    poll --base 120 "the clock to reach $((second - 1)) s" clock_reached $((second - 1))
    # From half a second before, step by step.
    poll "the clock to reach $((second - 1)).5 s" half_past "$second"
    for _ in $(seq 300); do
        kill -STOP "$game_pid"
        still_frame
        now=$(clock_seconds "$(crop_hash "$scratch/still.ppm" "$time_geom")")
        frame_pie=$(crop_hash "$scratch/still.ppm" "$pie_geom")
        now_tenth=$(pie_tenth "$frame_pie")
        [ -z "${SCREENS_DEBUG:-}" ] || echo "step $now.$now_tenth" >&2
        [ "$now" -eq "$second" ] && [ "$now_tenth" -eq "$tenth" ] && return 0
        if [ "$now" -gt "$second" ] || { [ "$now" -eq "$second" ] && [ "$now_tenth" -gt "$tenth" ]; }; then
            fail "the clock passed $second.$tenth s before it was taken: it shows $now.$now_tenth"
        fi
        kill -CONT "$game_pid"
        read -rt 0.005 -u "$nap" || true
    done
    fail "300 steps did not bring the clock to $second.$tenth s"
}
# The last guess of a round, clicked while the game stands just after the tick at SECOND.TENTH,
# so that it is counted at the next, about 100 ms of the game's time away.
last_guess() {
    local letter=$1 second=$2 tenth=$3
    stop_at "$second" "$tenth"
    click_letter "$letter"
    park_pointer
    kill -CONT "$game_pid"
}
# What the pie and the time box keep once the round has ended, with the box open.
moment() {
    still_frame
    echo "$(clock_seconds "$(crop_hash "$scratch/still.ppm" "$time_geom")").$(pie_tenth \
        "$(crop_hash "$scratch/still.ppm" "$pie_geom")") s" >"$out/$1.moment"
}

# The distinct looks of the screen over 3 s, with the pie (pie) or the pie and the time box
# (blank) blanked; the first, not blanked, is the state's picture unless the state has one.
sample() {
    local state=$1 blank=${2:-} i
    for i in $(seq 40); do
        import -window root "ppm:$scratch/shot.ppm"
        [ "$i" -eq 1 ] && cp "$scratch/shot.ppm" "$scratch/$state-first.ppm"
        if [ "$blank" = pie ]; then
            convert "$scratch/shot.ppm" -fill black -draw "rectangle $(corners "$pie_geom")" \
                "ppm:$scratch/shot.ppm"
        elif [ -n "$blank" ]; then
            convert "$scratch/shot.ppm" -fill black \
                -draw "rectangle $(corners "$pie_geom")" -draw "rectangle $(corners "$time_geom")" \
                "ppm:$scratch/shot.ppm"
        fi
        md5sum <"$scratch/shot.ppm" | cut -d' ' -f1 >>"$scratch/$state"
        sleep 0.05
    done
    [ -e "$out/$state.png" ] || convert "$scratch/$state-first.ppm" "$out/$state.png"
    sort -u "$scratch/$state" >"$out/$state.looks"
}
# One look of the pie more; true once it has shown the ten looks of a second.
pie_look_taken() {
    local hash
    grab "$pie_geom" >"$scratch/look.rgb"
    hash=$(md5sum <"$scratch/look.rgb" | cut -d' ' -f1)
    [ -e "$scratch/pie-$hash.rgb" ] || cp "$scratch/look.rgb" "$scratch/pie-$hash.rgb"
    echo "$hash" >>"$scratch/pie"
    [ "$(sort -u "$scratch/pie" | wc -l)" -ge 10 ]
}
# The pie alone, until it has shown its ten looks.
pie_looks() {
    poll --base 60 "the pie's ten looks" pie_look_taken
    sort -u "$scratch/pie" >"$out/pie.looks"
    rank_pie_looks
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
pixel_at() { grab "$(region "$1" "$2" 1 1)" | od -An -tu1 | xargs; }
window_drawn() { [ "$(pixel_at 17 234)" != "0 0 0" ] && settled; }
poll "the window to be drawn" window_drawn
sample start

watch_time &
register_process $!
watch_reset
click_at 168 200 # Begin
park_pointer
sleep 0.3
for letter in c d e; do guess "$letter"; done
no_box_open || fail "a box opened after three misses"
pie_looks
stop_at 25 5
convert "$scratch/still.ppm" "$out/round.png"
convert "$scratch/still.ppm" -depth 8 rgb:- | md5sum | cut -d' ' -f1 >"$out/moment.looks"
kill -CONT "$game_pid"
sample round blank

guess a
last_guess b 60 5
poll "the box of the win" box_open
sleep 0.5
moment win
sample win pie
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

before=$(region_hash 48 256 41 24)
click_at 168 200 # Begin
park_pointer
time_box_reset() { [ "$(region_hash 48 256 41 24)" != "$before" ]; }
poll "the time box to show 0" time_box_reset
watch_reset
sleep 0.3
for letter in c d e f g h i j k; do guess "$letter"; done
last_guess l 40 5
poll "the box of the loss" box_open
sleep 0.5
moment loss
sample loss pie
echo "screens.sh: looks at ${scale}x in $out: $(cat "$out"/*.looks | wc -l)"
