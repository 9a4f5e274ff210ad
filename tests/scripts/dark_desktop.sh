#!/usr/bin/env bash
# The real game under the GTK platform theme, light and dark: the window is the same to the pixel
# under both, since it keeps its own colours and look whatever the desktop's scheme. Each start
# runs under one Xvfb of this test's own, and its window is taken once it has settled.
# Exits 77 (skipped) where a tool or the theme plugin is missing, except in CI.
# Arguments: the built lettergrim binary, the source folder.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands Xvfb xdpyinfo xdotool import identify convert
qt_plugins=$(pkg-config --variable=prefix Qt6Core 2>/dev/null || echo /usr)/lib/$(gcc -print-multiarch)/qt6/plugins
[ -e "$qt_plugins/platformthemes/libqgtk3.so" ] || missing+=(qt6-gtk-platformtheme)
end_if_missing "${missing[@]}"

scratch_folder lettergrim-dark
start_xvfb 1024x768

# The percent gauge's yellow, which the first tick paints, some 900 pixels of it.
has_yellow()
{
    local count
    count=$(convert "$1" -fill black +opaque 'rgb(255,255,0)' -fill white -opaque 'rgb(255,255,0)' \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info:) || return 1
    [ "$count" -ge 500 ]
}

# shot NAME GTK_THEME: the game's window under that theme, once two takes in a row are the same.
shot()
{
    local name=$1 theme=$2 folder=$scratch/$1 id=""
    mkdir -p "$folder/run" "$folder/home"
    chmod 700 "$folder/run"
    cp -- "$source_dir/data/HANGMAN.txt" "$source_dir/data/dontopen.txt" "$folder/"
    (cd "$folder" && exec env -u WAYLAND_DISPLAY -u QT_STYLE_OVERRIDE HOME="$folder/home" \
        XDG_RUNTIME_DIR="$folder/run" XDG_CONFIG_HOME="$folder/home" QT_QPA_PLATFORM=xcb \
        QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME="$theme" \
        ALSA_CONFIG_PATH="$helpers/../sound/alsa-null.conf" "$binary" >"$folder/game.log" 2>&1) &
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
shot light Adwaita
shot dark Adwaita:dark
if ! cmp -s "$scratch/light.ppm" "$scratch/dark.ppm"; then
    cp -f "$scratch/light.ppm" "$scratch/dark.ppm" "$PWD/" 2>/dev/null || true
    fail "the window differs under a dark theme (light.ppm and dark.ppm in $PWD)"
fi
echo "ok: the window is the same to the pixel under GTK's light and dark themes"
