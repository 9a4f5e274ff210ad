#!/usr/bin/env bash
# Builds the game with -DLETTERGRIM_SYSTEM_FONTS=ON beside the given one, which carries the
# fonts of ui/fonts/, and shows that with the same font files the two windows are the same to
# the pixel: each is started under one Xvfb of this test's own and its window taken once it has
# settled. Installed, that build carries no font licence. Exits 77 (skipped) where a tool or a
# font package is missing, except in CI.
# Arguments: the built lettergrim binary (the embedded fonts), the source folder.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
comic=/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf
roboto=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf
missing_commands Xvfb xdpyinfo xdotool import identify cmake
[ -f "$comic" ] || missing+=(fonts-comic-neue)
[ -f "$roboto" ] || missing+=(fonts-roboto-unhinted)
end_if_missing "${missing[@]}"

scratch_folder lettergrim-fonts

# Where the release packages other versions of the faces (Debian unstable's Roboto), the build
# must still take them and draw with them, but the pixels cannot be the same.
same_files=true
for pair in "$comic:ComicNeue-Bold.otf" "$roboto:Roboto-Bold.ttf"; do
    if ! cmp -s "${pair%%:*}" "$source_dir/ui/fonts/${pair##*:}"; then
        echo "the system's ${pair##*:} is not the one in ui/fonts/: the pixels are not compared"
        same_files=false
    fi
done
[ "$same_files" = false ] || echo "ok: the system's font files are those in ui/fonts/"

cmake -S "$source_dir" -B "$scratch/build" -G Ninja -DBUILD_TESTING=OFF \
    -DLETTERGRIM_SYSTEM_FONTS=ON >"$scratch/build.log" 2>&1 ||
    { cat "$scratch/build.log" >&2; fail "the build with the system's fonts does not configure"; }
cmake --build "$scratch/build" -j 4 --target lettergrim >>"$scratch/build.log" 2>&1 ||
    { tail -n 40 "$scratch/build.log" >&2; fail "the build with the system's fonts does not build"; }
system_binary=$scratch/build/app/lettergrim
grep -q "LETTERGRIM_COMIC_NEUE_FILE:FILEPATH=$comic" "$scratch/build/CMakeCache.txt" ||
    fail "the build did not take $comic"
echo "ok: a build with the system's fonts"

# Its install carries no font, so no font licence either: the fonts' packages ship their own.
cmake --install "$scratch/build" --prefix "$scratch/prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; fail "the build with the system's fonts does not install"; }
(cd "$scratch/prefix/share/doc/lettergrim" && find . -type f -printf '%P\n' | LC_ALL=C sort) \
    >"$scratch/docs"
check "its install's documentation is the licences and notices but the fonts'" diff -u \
    <(printf '%s\n' COPYING COPYRIGHT.dep5 HANGMAN-copyright.txt LICENSE NEWS.md) "$scratch/docs"
check "its install holds no font and no font licence" test -z \
    "$(find "$scratch/prefix" -type f \( -iname '*.otf' -o -iname '*.ttf' -o -iname '*OFL*' \
        -o -iname '*Apache*' \) -print)"

start_xvfb 1024x768

# The percent gauge's yellow, some 900 pixels of it; the pie's text has a few dozen.
has_yellow()
{
    local count
    count=$(convert "$1" -fill black +opaque 'rgb(255,255,0)' -fill white -opaque 'rgb(255,255,0)' \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info:) || return 1
    [ "$count" -ge 500 ]
}

# shot BINARY NAME: the window of the game, once two takes in a row are the same.
shot()
{
    local game=$1 name=$2 folder=$scratch/$2 id=""
    mkdir -p "$folder/run" "$folder/home"
    chmod 700 "$folder/run"
    cp -- "$source_dir/data/HANGMAN.txt" "$source_dir/data/dontopen.txt" "$folder/"
    (cd "$folder" && exec env -u WAYLAND_DISPLAY HOME="$folder/home" XDG_RUNTIME_DIR="$folder/run" \
        XDG_CONFIG_HOME="$folder/home" QT_QPA_PLATFORM=xcb \
        ALSA_CONFIG_PATH="$helpers/../sound/alsa-null.conf" "$game" >"$folder/game.log" 2>&1) &
    game_pid=$!
    register_process "$game_pid"
    find_window()
    {
        game_alive || fail "the $name game ended: $(cat "$folder/game.log")"
        id=$(xdotool search --onlyvisible --pid "$game_pid" --name '^Lettergrim$' 2>/dev/null |
            head -n 1) && [ -n "$id" ]
    }
    poll "the $name window" find_window
    xdotool mousemove 0 0
    # Painted (the window's many colours, not a bare background), past the first tick (the
    # percent gauge turns yellow there) and the same twice.
    settled()
    {
        import -window "$id" -depth 8 "$folder/now.ppm" 2>/dev/null || return 1
        if [ -f "$folder/before.ppm" ] && cmp -s "$folder/before.ppm" "$folder/now.ppm" &&
            [ "$(identify -format %k "$folder/now.ppm")" -ge 16 ] && has_yellow "$folder/now.ppm"; then
            return 0
        fi
        mv -f "$folder/now.ppm" "$folder/before.ppm"
        return 1
    }
    poll "the $name window to settle" settled
    mv -f "$folder/now.ppm" "$scratch/$name.ppm"
    stop "$game_pid"
}
shot "$binary" embedded
shot "$system_binary" system
colours() { identify -format '%wx%h, %k colours' "$scratch/system.ppm"; }
if [ "$same_files" = false ]; then
    echo "ok: the window draws with the system's own fonts ($(colours))"
elif cmp -s "$scratch/embedded.ppm" "$scratch/system.ppm"; then
    echo "ok: the window is the same to the pixel with the system's fonts ($(colours))"
else
    cp -f "$scratch/embedded.ppm" "$scratch/system.ppm" "$PWD/" 2>/dev/null || true
    fail "the windows differ (embedded.ppm and system.ppm in $PWD)"
fi
end_checks
