#!/usr/bin/env bash
# The real game under an Xvfb of its own, on this release's Qt: the two settings the game makes
# for a cheaper round take effect. QT_NO_GLIB keeps Qt's own event loop, not GLib's, and
# QT_XCB_NO_MITSHM keeps the window's pixels off shared memory; a player's own QT_NO_GLIB stays.
# Each setting withheld in turn (a preloaded watch, qt_settings/watch.c) shows what it changes,
# so neither check passes merely because its probe has gone blind on a new Qt.
# Argument: the built lettergrim binary.
# Exits 77 (skipped) when a tool is missing, except in CI.
set -euo pipefail

binary=$(readlink -f -- "$1")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands Xvfb xdpyinfo xdotool xwininfo import gcc
end_if_missing "${missing[@]}"

# No blank in this folder's name: LD_PRELOAD splits at blanks. The game's folder has one.
scratch_folder lettergrim-qt
register_log game.log

gcc -shared -fPIC -O1 -o "$scratch/watch.so" "$helpers/qt_settings/watch.c" -ldl
mkdir -m 700 "$scratch/run"
export ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf
export XDG_RUNTIME_DIR=$scratch/run
export QT_QPA_PLATFORM=xcb
# A sanitizer's runtime asks to be the first library loaded; the watch comes first here.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
# Whatever the caller's environment holds of the two, each case sets its own.
unset QT_NO_GLIB QT_XCB_NO_MITSHM WAYLAND_DISPLAY QT_SCALE_FACTOR

cd -- "$scratch"
start_xvfb 1280x1024
xdpyinfo >xdpyinfo.txt 2>&1
# Without the extension on the server the game could not use shared memory whatever it set.
grep -q 'MIT-SHM' xdpyinfo.txt || fail "Xvfb offers no MIT-SHM"

mkdir "game folder"
printf '1\r\nab\r\n' >"game folder/HANGMAN.txt"

main_window()
{
    local id
    for id in $(xdotool search --onlyvisible --name '^Lettergrim$' 2>/dev/null); do
        main=$id
        return 0
    done
    return 1
}
no_window() { ! main_window; }
# Drawn once the window's white face shows where no control lies, on a screen that is black
# elsewhere: Qt drew it from its event loop, through shared memory if it used any.
drawn()
{
    local x y pixel
    read -r x y < <(xwininfo -id "$main" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            END { print x, y }')
    pixel=$(import -window root -crop "1x1+$((x + 332))+$((y + 250))" -depth 8 rgb:- |
        od -An -tu1 | xargs)
    [ "$pixel" = "$face" ]
}
# Shared memory a client paints into is mapped writable and shared: a System V segment or the
# server's file (memfd) alike. Read-only shared maps are caches such as fontconfig's.
paints_through_shm() { awk '$2 ~ /^rw.s$/ { found = 1 } END { exit !found }' "/proc/$game_pid/maps"; }
ran_glib_loop() { grep -qx glib "$scratch/watch.log"; }

face="255 255 255"
# Case | the environment the player gives | the game's settings withheld | GLib's loop | shared memory
cases=(
    "as the game ships|||no|no"
    "a player asks for GLib's loop (an empty QT_NO_GLIB)|QT_NO_GLIB=||yes|no"
    "the game's QT_NO_GLIB withheld||QT_NO_GLIB|yes|no"
    "the game's QT_XCB_NO_MITSHM withheld||QT_XCB_NO_MITSHM|no|yes"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name given withhold want_glib want_shm <<<"$entry"
    echo "--- $name"
    rm -f "$scratch/watch.log"
    environment=()
    [ -z "$given" ] || environment+=("$given")
    (cd "game folder" && exec env "${environment[@]}" LD_PRELOAD="$scratch/watch.so" \
        LETTERGRIM_WATCH_LOG="$scratch/watch.log" LETTERGRIM_WITHHOLD="$withhold" "$binary") \
        >game.log 2>&1 &
    game_pid=$!
    register_process "$game_pid"
    poll "the window \"Lettergrim\" to map" main_window
    poll "the window to be drawn" drawn
    grep -qx loaded "$scratch/watch.log" || fail "the watch was not loaded into the game"
    for setting in $withhold; do
        grep -qx "withheld $setting" "$scratch/watch.log" || fail "the game did not set $setting"
    done
    glib=no shm=no
    ! ran_glib_loop || glib=yes
    ! paints_through_shm || shm=yes
    check "GLib's event loop: $want_glib (it is $glib)" [ "$glib" = "$want_glib" ]
    check "shared memory for the window's pixels: $want_shm (it is $shm)" [ "$shm" = "$want_shm" ]
    stop "$game_pid"
    # The server forgets the window a moment after the game has gone.
    poll "the window to go" no_window
done
end_checks
echo "PASSED: the game's settings for Qt's event loop and X11's shared memory hold on Qt $(
    readlink -f -- "$(ldd "$binary" | awk '/libQt6Core/ { print $3 }')" | sed 's/.*\.so\.//')"
