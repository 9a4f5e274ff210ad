#!/usr/bin/env bash
# Starts the real game natively on Wayland: a headless weston of its own (pixman renderer, its
# own socket in a private runtime folder) at output scales 1 and 2, and a small weston module in
# the place of the person at the screen. The test sees the game's window with its title, the
# desktop entry's app id and room for the layout; clicks Begin, which with no word list opens the
# error report, and sees that box made the window's child (xdg_toplevel.set_parent in the game's
# protocol log); closes the box and then the window as their close buttons would, and wants exit
# code 0.
# Arguments: the built lettergrim binary, the source folder.
# Exits 77 (skipped) when weston, Qt's Wayland plugin or libweston's headers are missing,
# except in CI.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"

missing_commands weston
# The headers of the libweston that the installed weston runs on; before 12 its desktop part
# came apart.
weston_version=$({ weston --version 2>/dev/null || true; } | sed -n 's/^weston \([0-9]*\)\..*/\1/p')
if [ -n "$weston_version" ]; then
    weston_modules=(libweston-"$weston_version" wayland-server)
    [ "$weston_version" -ge 12 ] || weston_modules+=(libweston-desktop-"$weston_version")
    pkg-config --exists "${weston_modules[@]}" 2>/dev/null ||
        missing+=(libweston-"$weston_version"-dev)
fi
qt_plugins=$(pkg-config --variable=prefix Qt6Core 2>/dev/null || echo /usr)/lib/$(gcc -print-multiarch)/qt6/plugins
# Qt's Wayland plugin: libqwayland-generic.so up to Qt 6.8, libqwayland.so in later ones.
wayland_plugin=$qt_plugins/platforms/libqwayland
[ -e "$wayland_plugin-generic.so" ] || [ -e "$wayland_plugin.so" ] || missing+=(qt6-wayland)
end_if_missing "${missing[@]}"

scratch_folder "lettergrim wayland"
register_log weston.log game.log seen
# A weston that has ended shows nothing more.
weston_pid=""
polls_need[weston_pid]=weston

cd -- "$scratch"
# shellcheck disable=SC2046 # pkg-config's flags are words
gcc -shared -fPIC -o window_watch.so "$helpers/wayland/window_watch.c" \
    $(pkg-config --cflags --libs "${weston_modules[@]}") ||
    fail "the weston module does not build"
# No word list: Begin then opens the error report.
cp -- "$source_dir/data/dontopen.txt" .

# A runtime folder of our own holds the socket, so no other compositor on the machine is reached
# and no other test takes this one.
mkdir -m 700 run
export XDG_RUNTIME_DIR=$scratch/run
export LETTERGRIM_WATCH_REPORT=$scratch/seen
export LETTERGRIM_WATCH_CLICK=$scratch/click
export LETTERGRIM_WATCH_CLOSE=$scratch/close
unset DISPLAY WAYLAND_SOCKET QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_STYLE_OVERRIDE

# The protocol id of the toplevel the game titled so: "xdg_toplevel@N" in the log of Debian 12's
# libwayland, "xdg_toplevel#N" in later ones.
toplevel_titled()
{
    sed -n "s/.*-> \(xdg_toplevel[@#][0-9]*\)\.set_title(\"$1\").*/\1/p" game.log | tail -n 1
}

# One start on an output of the given scale: the window seen, closed, and the game's exit code.
start_at()
{
    local scale=$1 socket=wayland-lettergrim-$1
    rm -f seen click close
    weston --no-config --backend=headless-backend.so --use-pixman --width=1280 --height=1024 \
        --scale="$scale" --socket="$socket" --idle-time=0 --modules="$scratch/window_watch.so" \
        >weston.log 2>&1 &
    weston_pid=$!
    register_process "$weston_pid"
    socket_ready() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
    poll "weston's socket" socket_ready
    log "weston on $socket at scale $scale"

    ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=$socket \
        WAYLAND_DEBUG=client "$binary" >game.log 2>&1 &
    game_pid=$!
    register_process "$game_pid"
    shown()
    {
        game_alive || fail "the game ended before its window showed"
        grep -q $'\tLettergrim\t' seen 2>/dev/null
    }
    poll "the window \"Lettergrim\" to show" shown
    local app_id title size
    IFS=$'\t' read -r app_id title size < <(grep $'\tLettergrim\t' seen | head -n 1)
    log "weston shows \"$title\", app id $app_id, $size"
    [ "$app_id" = "${LETTERGRIM_APP_ID:-org.example.Lettergrim}" ] ||
        fail "the app id is \"$app_id\", not the desktop entry's"
    # In the output's logical pixels, whatever its scale.
    { [ "${size%x*}" -ge 537 ] && [ "${size#*x}" -ge 345 ]; } || fail "the window is only $size"

    # Begin lies under the middle of the window.
    echo Lettergrim >click
    report_shown() { grep -q $'\tlettergrim\t' seen; }
    poll "the error report to show" report_shown
    local window box
    window=$(toplevel_titled Lettergrim)
    box=$(toplevel_titled lettergrim)
    { [ -n "$window" ] && [ -n "$box" ]; } || fail "no set_title of the window and the box in the log"
    grep -qF -- "-> $box.set_parent($window)" game.log ||
        fail "the error report is no child of the window: $(grep -F "$box.set_parent" game.log)"
    log "the error report is the window's child"
    echo lettergrim >close
    box_gone() { grep -qF -- "-> $box.destroy()" game.log; }
    poll "the error report to close" box_gone

    echo Lettergrim >close
    poll "the game to end after its window was closed" ended "$game_pid"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=""
    [ "$status" -eq 0 ] || fail "the game ended with code $status"
    stop "$weston_pid"
    log "closed, exit code 0"
}

start_at 1
start_at 2
log "passed"
