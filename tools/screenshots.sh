#!/usr/bin/env bash
# Makes the README's screenshots of a round from the real game under an Xvfb of its own: at 1x
# (docs/screenshot.png), at a device pixel ratio of 2 (docs/screenshot-2x.png) and under a dark
# desktop theme (docs/screenshot-dark.png). The same word and guesses in each.
# Usage: tools/screenshots.sh BUILT_GAME [OUTPUT_FOLDER]   (scripts/deps.sh installs the tools)
set -euo pipefail

binary=$(readlink -f -- "$1")
out=$(readlink -f -- "${2:-$(dirname "$0")/../docs}")
source_dir=$(readlink -f -- "$(dirname "$0")/..")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim shots.XXXXXX")
pids=()
cleanup()
{
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf -- "$scratch"
}
trap cleanup EXIT

poll()
{
    local deadline=$((SECONDS + 20))
    until "$@"; do
        ((SECONDS < deadline)) || {
            echo "timed out: $*" >&2
            exit 1
        }
        sleep 0.05
    done
}

# shot NAME SCALE [VARIABLE=VALUE...]: plays seven guesses into a round and takes the window.
shot()
{
    local name=$1 scale=$2 folder
    shift 2
    folder=$scratch/$name
    mkdir -p "$folder/run"
    chmod 700 "$folder/run"
    printf '1\r\novercast\r\n' >"$folder/HANGMAN.txt"
    cp -- "$source_dir/data/dontopen.txt" "$folder/"

    Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$folder/display" 2>/dev/null &
    pids+=($!)
    poll test -s "$folder/display"
    local display=:$(head -n 1 "$folder/display")
    (cd "$folder" && exec env DISPLAY="$display" XDG_RUNTIME_DIR="$folder/run" QT_QPA_PLATFORM=xcb \
        ALSA_CONFIG_PATH="$source_dir/tests/sound/alsa-null.conf" QT_SCALE_FACTOR="$scale" \
        "$@" "$binary" >/dev/null 2>&1) &
    pids+=($!)
    local id=""
    find_window() { id=$(DISPLAY=$display xdotool search --onlyvisible --name '^Lettergrim$' | head -n 1); [ -n "$id" ]; }
    poll find_window
    local x y
    read -r x y < <(DISPLAY=$display xwininfo -id "$id" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
    # Clicks at the layout's coordinates, in device pixels.
    click()
    {
        DISPLAY=$display xdotool mousemove "$(awk -v a="$x" -v b="$1" -v s="$scale" 'BEGIN { printf "%d", a + b * s }')" \
            "$(awk -v a="$y" -v b="$2" -v s="$scale" 'BEGIN { printf "%d", a + b * s }')" click 1
        sleep 0.3
    }
    sleep 1
    click 500 335 # Sound off
    click 168 200 # Begin
    local key
    for key in "88 168" "64 200" "120 168" "40 232" "280 168" "312 168" "160 200"; do
        click $key # E S R Z O P G: four hits, three misses
    done
    sleep 1.5
    DISPLAY=$display xdotool mousemove 0 0
    sleep 0.5
    DISPLAY=$display import -window "$id" "$out/$name.png"
    echo "$out/$name.png"
}

shot screenshot 1
shot screenshot-2x 2
shot screenshot-dark 1 QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
