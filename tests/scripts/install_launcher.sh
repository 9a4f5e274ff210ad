#!/usr/bin/env bash
# Installs into a scratch prefix and runs the launcher with a stub in place of the game that
# records where and how it was started; before that, the real game's start failures.
# Arguments: the built lettergrim binary, the source folder.
# shellcheck disable=SC2154 # the layout and version come from the build's install-layout.sh
set -euo pipefail

binary=$1
source_dir=$2
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
build_dir=$(dirname "$binary")
while [ ! -f "$build_dir/CMakeCache.txt" ]; do
    [ "$build_dir" != / ] || fail "no build folder above $binary"
    build_dir=$(dirname "$build_dir")
done

# A blank in every path, since players' folders have them.
scratch_folder "lettergrim install"
prefix="$scratch/pre fix"
# The cues are the WAV files in data/; the install lists them by name, so a cue left out fails.
cues=("$source_dir"/data/*.wav)
cues=("${cues[@]##*/}")

same() { cmp -s -- "$1" "$2"; }
# The file's text against a shell pattern; what it holds instead is shown.
says()
{
    # shellcheck disable=SC2053 # the right side is the pattern
    [[ $(cat -- "$1") == $2 ]] && return 0
    echo "  it says: $(cat -- "$1")" >&2
    return 1
}
contains() { grep -qF -- "$2" "$1"; }

cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log"
# Where this build's layout puts the launcher, the game and the data (install_layout.sh checks
# every file's place).
# shellcheck source=/dev/null # written by tests/CMakeLists.txt
source "$build_dir/tests/install-layout.sh"
[[ $bindir != /* && $libexecdir != /* && $datadir != /* ]] ||
    fail "an absolute layout folder would install outside the scratch folder"
launcher="$prefix/$bindir/lettergrim"
game="$prefix/$libexecdir/lettergrim/lettergrim"
shipped="$prefix/$datadir/lettergrim"
check "launcher installed as $bindir/lettergrim" test -x "$launcher"
check "game installed out of PATH" test -x "$game"
for name in HANGMAN.txt dontopen.txt help.txt "${cues[@]}"; do
    check "data file $name" same "$shipped/$name" "$source_dir/data/$name"
done

# When the real game cannot start Qt's platform it says in one line what failed and ends with 1:
# no abort, no core file in the game folder. The launcher passes the game's exit code on. Each
# case starts from no display, no session type and an empty runtime folder of its own, so no
# compositor on this machine is reached.
gamedir="$scratch/no display"
mkdir -m 700 "$scratch/run"
start_failure_case()
{
    local what=$1 line=$2 status=0
    shift 2
    rm -rf "$gamedir"
    (
        ulimit -c unlimited 2>/dev/null || true
        exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u QT_QPA_PLATFORM \
            -u QT_QPA_PLATFORM_PLUGIN_PATH -u LETTERGRIM_DATA_DIR -u LETTERGRIM_BINARY \
            XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$gamedir" "$@" \
            timeout 30 "$launcher"
    ) >"$scratch/out" 2>"$scratch/err" || status=$?
    [ "$status" -eq 1 ] || echo "  $what: it ended with $status" >&2
    check "$what: exit code 1" test "$status" -eq 1
    # A pattern, as Qt's list of plugins depends on the packages installed.
    check "$what: says '$line'" says "$scratch/err" "$line"
    check "$what: one line" test "$(wc -l <"$scratch/err")" -eq 1
    check "$what: no core file" test -z "$(find "$gamedir" -name 'core*' -print -quit 2>/dev/null)"
}
no_plugin='lettergrim: cannot start the Qt platform plugin "bogus": no such plugin (available: *xcb*)'
start_failure_case "DISPLAY unset" "lettergrim: cannot open a display: DISPLAY is not set"
start_failure_case "a display no server has" 'lettergrim: cannot open the display ":65533"' \
    DISPLAY=:65533
start_failure_case "a garbled DISPLAY" 'lettergrim: cannot open the display "no display here"' \
    DISPLAY="no display here"
start_failure_case "xcb asked for, DISPLAY unset" \
    "lettergrim: cannot open a display: DISPLAY is not set" QT_QPA_PLATFORM=xcb
start_failure_case "no such plugin, no display either" "$no_plugin" QT_QPA_PLATFORM=bogus
# Qt still looks in its own plugin folder, so the display stays the fault.
mkdir "$scratch/no plugins"
start_failure_case "an empty plugin folder" 'lettergrim: cannot open the display ":65533"' \
    QT_QPA_PLATFORM_PLUGIN_PATH="$scratch/no plugins" DISPLAY=:65533
# Qt's Wayland plugin, without which no case can reach for Wayland: libqwayland-generic.so up
# to Qt 6.8, libqwayland.so in later ones. A host without it skips those cases by name.
qt_plugins=$(pkg-config --variable=prefix Qt6Core 2>/dev/null || echo /usr)/lib/$(gcc -print-multiarch)/qt6/plugins
wayland_plugin=$qt_plugins/platforms/libqwayland
wayland_missing=()
[ -e "$wayland_plugin-generic.so" ] || [ -e "$wayland_plugin.so" ] || wayland_missing=(qt6-wayland)
# wayland_case WHAT LINE [VARIABLE=VALUE...]: a start failure case that needs that plugin.
wayland_case()
{
    if [ ${#wayland_missing[@]} -gt 0 ]; then
        skip_case "$1" "${wayland_missing[@]}"
    else
        start_failure_case "$@"
    fi
}
# The display fine, the platform broken: an Xvfb of our own that only holders of its cookie
# reach.
x11_missing=()
command -v Xvfb >/dev/null || x11_missing+=(xvfb)
command -v xdpyinfo >/dev/null || x11_missing+=(x11-utils)
if [ ${#x11_missing[@]} -gt 0 ]; then
    skip_case "the start failures with a display" "${x11_missing[@]}"
else
    start_xvfb 1280x1024
    x11=(DISPLAY="$DISPLAY" XAUTHORITY="$XAUTHORITY")
    start_failure_case "no such plugin, the display fine" "$no_plugin" "${x11[@]}" \
        QT_QPA_PLATFORM=bogus
    # A library the xcb plugin needs, found first and broken.
    mkdir "$scratch/broken libs"
    printf 'not a library' >"$scratch/broken libs/libQt6XcbQpa.so.6"
    start_failure_case "a broken library of the xcb plugin" \
        "lettergrim: cannot start the Qt platform plugin \"xcb\": $scratch/broken libs/libQt6XcbQpa.so.6: file too short" \
        "${x11[@]}" LD_LIBRARY_PATH="$scratch/broken libs"
    wayland_case "Wayland asked for, no compositor, the display fine" \
        'lettergrim: cannot open the Wayland display "wayland-0"' "${x11[@]}" \
        QT_QPA_PLATFORM=wayland
    stop "$xvfb_pid"
    unset DISPLAY XAUTHORITY
fi
wayland_case "Wayland then xcb, neither reached" \
    'lettergrim: cannot open the display ":65533" nor the Wayland display "wayland-0"' \
    DISPLAY=:65533 'QT_QPA_PLATFORM=wayland;xcb'

# The stub stands in for the game, so no display is needed.
stub="$scratch/stub game"
log="$scratch/stub.log"
cat >"$stub" <<EOF
#!/bin/sh
pwd >"$log"
for arg in "\$@"; do printf '%s\n' "\$arg" >>"$log"; done
EOF
chmod +x "$stub"
cp "$stub" "$game"

home="$scratch/home"
mkdir -p "$home"
run() { env -u LETTERGRIM_DATA_DIR -u LETTERGRIM_BINARY HOME="$home" "$@"; }

# The options answer without starting the game; anything else is refused with a usage line.
option_case()
{
    local args=$1 code=$2 out_has=$3 err_has=$4 status=0
    rm -f "$log"
    # shellcheck disable=SC2086 # the words of args are the arguments
    run XDG_DATA_HOME="$scratch/options" "$launcher" $args \
        >"$scratch/out" 2>"$scratch/err" || status=$?
    check "'$args': exit code $code" test "$status" -eq "$code"
    check "'$args': game not started" test ! -e "$log"
    [ -z "$out_has" ] || check "'$args': says \"$out_has\"" contains "$scratch/out" "$out_has"
    [ -z "$err_has" ] || check "'$args': says \"$err_has\"" contains "$scratch/err" "$err_has"
    if [ "$code" -eq 2 ]; then
        check "'$args': a usage line" contains "$scratch/err" "usage: lettergrim"
        check "'$args': nothing on standard output" test ! -s "$scratch/out"
    fi
}
option_case --help 0 "usage: lettergrim [--help | --version]" ""
option_case -h 0 "lettergrim(6)" ""
option_case --version 0 "lettergrim $version" ""
option_case -x 2 "" "unknown option: -x"
option_case --bogus 2 "" "unknown option: --bogus"
option_case word 2 "" "takes no arguments: word"
# The first argument decides.
option_case "--help --version" 0 "usage: lettergrim [--help | --version]" ""
option_case "--help word" 0 "lettergrim(6)" ""
option_case "-h --bogus" 0 "lettergrim(6)" ""
option_case "--version --help" 0 "lettergrim $version" ""
option_case "--version word" 0 "lettergrim $version" ""
option_case "--bogus --help" 2 "" "unknown option: --bogus"
option_case "word --help" 2 "" "takes no arguments: word"
check "options make no game folder" test ! -e "$scratch/options"

# First start, installed layout, default data home.
run env -u XDG_DATA_HOME "$launcher" >/dev/null
player="$home/.local/share/lettergrim"
check "game ran in the player's folder" test "$(sed -n 1p "$log")" = "$player"
check "game started with no arguments" test "$(wc -l <"$log")" -eq 1
for name in HANGMAN.txt dontopen.txt help.txt "${cues[@]}"; do
    check "copied $name" same "$player/$name" "$source_dir/data/$name"
done

# A later start keeps the player's records and word list, and restores a lost cue.
printf '12\r\nAda\r\n9\r\nAda\r\n4\r\nAda\r\nline\r\n' >"$player/dontopen.txt"
cp "$player/dontopen.txt" "$scratch/records"
printf '1\r\nzebra\r\n' >"$player/HANGMAN.txt"
cp "$player/HANGMAN.txt" "$scratch/own list"
rm "$player/yeeha.wav"
printf 'scribbled\n' >"$player/help.txt"
run env -u XDG_DATA_HOME "$launcher" >/dev/null
check "records kept" same "$player/dontopen.txt" "$scratch/records"
check "own word list kept" same "$player/HANGMAN.txt" "$scratch/own list"
check "lost cue restored" same "$player/yeeha.wav" "$source_dir/data/yeeha.wav"
check "help.txt refreshed" same "$player/help.txt" "$source_dir/data/help.txt"

# The game finds its files whatever the case of their names, so a word list or records file
# of any case is the player's own: nothing is copied beside it to hide it.
case_folder="$scratch/cases/lettergrim"
for own in hangman.txt Hangman.TXT dontopen.TXT DONTOPEN.TXT; do
    rm -rf "$case_folder"
    mkdir -p "$case_folder"
    printf 'own\r\n' >"$case_folder/$own"
    run XDG_DATA_HOME="$scratch/cases" "$launcher" >/dev/null 2>"$scratch/err"
    shopt -s nocasematch
    [[ $own == hangman.txt ]] && exact=HANGMAN.txt || exact=dontopen.txt
    shopt -u nocasematch
    check "own $own: no $exact copied beside it" test ! -e "$case_folder/$exact"
    check "own $own: kept" test "$(cat "$case_folder/$own")" = "$(printf 'own\r')"
    check "own $own: game started" test "$(sed -n 1p "$log")" = "$case_folder"
done
# An older launcher copied the shipped list beside a player's "hangman.txt"; that copy goes.
rm -rf "$case_folder"
mkdir -p "$case_folder"
printf 'own\r\n' >"$case_folder/hangman.txt"
cp "$source_dir/data/HANGMAN.txt" "$case_folder/HANGMAN.txt"
cp "$source_dir/data/HANGMAN.txt" "$case_folder/.HANGMAN.shipped"
run XDG_DATA_HOME="$scratch/cases" "$launcher" >/dev/null
check "the old launcher's copy that hid hangman.txt is gone" test ! -e "$case_folder/HANGMAN.txt"
check "hangman.txt kept" test -f "$case_folder/hangman.txt"

# A name in the game folder that is no regular file is reported and left alone: the launcher
# neither blocks on a named pipe nor moves a copy into a folder, start after start.
odd_folder="$scratch/odd/lettergrim"
for name in HANGMAN.txt dontopen.txt help.txt ustart.wav .HANGMAN.shipped hangman.txt; do
    for kind in pipe folder; do
        rm -rf "$odd_folder"
        mkdir -p "$odd_folder"
        if [ "$kind" = pipe ]; then mkfifo "$odd_folder/$name"; else mkdir "$odd_folder/$name"; fi
        what="$name as a $kind"
        statuses=""
        for _ in 1 2; do
            status=0
            rm -f "$log"
            run XDG_DATA_HOME="$scratch/odd" timeout 20 "$launcher" \
                >/dev/null 2>"$scratch/err" || status=$?
            [ -e "$log" ] || status="$status, no game"
            statuses+=" $status"
        done
        check "$what: the launcher ends and starts the game twice" test "$statuses" = " 0 0"
        check "$what: reported" contains "$scratch/err" "$name in the game folder is a"
        if [ "$kind" = pipe ]; then
            check "$what: left alone" test -p "$odd_folder/$name"
        else
            check "$what: left alone and empty" test -z "$(ls -A "$odd_folder/$name")"
        fi
        check "$what: no temporary left" test -z "$(find "$odd_folder" -name '*.new.*' -print)"
    done
done

# An upgrade brings its word list to a player who kept the shipped one, records stay.
xdg="$scratch/xdg data"
run XDG_DATA_HOME="$xdg" "$launcher" >/dev/null
cp "$scratch/records" "$xdg/lettergrim/dontopen.txt"
printf '2\r\nalpha\r\nbravo\r\n' >"$shipped/HANGMAN.txt"
run XDG_DATA_HOME="$xdg" "$launcher" >/dev/null
check "XDG_DATA_HOME honoured" test "$(sed -n 1p "$log")" = "$xdg/lettergrim"
check "upgraded word list" same "$xdg/lettergrim/HANGMAN.txt" "$shipped/HANGMAN.txt"
check "records kept over an upgrade" same "$xdg/lettergrim/dontopen.txt" "$scratch/records"
cp "$source_dir/data/HANGMAN.txt" "$shipped/HANGMAN.txt"

# A relative XDG_DATA_HOME is ignored.
run XDG_DATA_HOME=relative "$launcher" >/dev/null
check "relative XDG_DATA_HOME ignored" test "$(sed -n 1p "$log")" = "$player"

# From the build tree, as scripts/play starts it.
rm -f "$log"
run XDG_DATA_HOME="$scratch/tree" LETTERGRIM_DATA_DIR="$source_dir/data" \
    LETTERGRIM_BINARY="$stub" "$build_dir/dist/lettergrim-launcher" >/dev/null
check "build tree: ran in the folder" test "$(sed -n 1p "$log" 2>/dev/null)" = "$scratch/tree/lettergrim"
check "build tree: records copied" same "$scratch/tree/lettergrim/dontopen.txt" \
    "$source_dir/data/dontopen.txt"

# A missing data folder stops with a message naming it, and the game is not started.
rm -f "$log"
status=0
run XDG_DATA_HOME="$scratch/none" LETTERGRIM_DATA_DIR="$scratch/no data" \
    "$launcher" 2>"$scratch/err" || status=$?
check "missing data fails" test "$status" -ne 0
check "missing data is named" contains "$scratch/err" "$scratch/no data"
check "game not started without data" test ! -e "$log"
check "no folder made without data" test ! -e "$scratch/none"

end_checks
