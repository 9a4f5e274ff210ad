#!/usr/bin/env bash
# A blind player's rounds: the real Orca, with its speech sent to a speech server whose only
# voice is the command `true`, listens to the game under an Xvfb and a D-Bus session of this
# test's own, and a player with the keyboard alone (keys sent with xdotool) opens and closes
# About, begins, reviews the board, wins, types a name, loses and gives up, checking what Orca
# says at each step (orca/player.py reads it from Orca's debug output).
# Arguments: the built lettergrim binary, the source folder.
# Exits 77 (skipped) when a tool or package is missing, except in CI.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
started=$SECONDS
python=/usr/bin/python3

missing=()
for tool in Xvfb xdpyinfo xdotool gcc dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher \
    speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_generic; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
"$python" -c 'import orca.orca_platform' 2>/dev/null || missing+=(orca)
# shellcheck source=e2e/missing.sh
source "$helpers/e2e/missing.sh"
end_if_missing "${missing[@]}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim orca.XXXXXX")
# D-Bus addresses and the speech server's socket want a path without blanks.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim-orca-run.XXXXXX")
chmod 700 "$runtime"
pids=()
cleanup()
{
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        # One that ended and was reaped may have left its number to another's process.
        [ "$(ps -o ppid= -p "${pids[i]}" 2>/dev/null | tr -d ' ')" = "$$" ] || continue
        kill "${pids[i]}" 2>/dev/null || true
        # Orca may take its time over a TERM, or not end at all.
        local n
        for ((n = 0; n < 100; n++)); do
            kill -0 "${pids[i]}" 2>/dev/null || break
            sleep 0.05
        done
        kill -KILL "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf -- "$scratch" "$runtime"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

log() { printf '[%3ds] %s\n' $((SECONDS - started)) "$*"; }
fail()
{
    echo "FAILED: $*" >&2
    local f
    for f in game.log xvfb.log bus.log launcher.log speechd.log orca.out; do
        if [ -s "$scratch/$f" ]; then
            echo "--- $f:" >&2
            tail -n 40 "$scratch/$f" >&2
        fi
    done
    if [ -n "${LETTERGRIM_ORCA_LOG:-}" ] && [ -f "$scratch/orca.log" ]; then
        cp -- "$scratch/orca.log" "$LETTERGRIM_ORCA_LOG"
    fi
    exit 1
}

# shellcheck source=a11y/session.sh
source "$helpers/a11y/session.sh"

cd -- "$scratch"
export XDG_RUNTIME_DIR=$runtime
export HOME=$scratch
export ALSA_CONFIG_PATH=$helpers/e2e/alsa-null.conf
export QT_QPA_PLATFORM=xcb
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SPEECHD_ADDRESS
# Settings and caches (Orca's, the registry's, dconf's) under the private HOME.
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME

# The game's folder: one word, and records that a win with ten guesses left within an hour beats
# twice, however slow a loaded machine makes the round.
printf '1\r\nlevel\r\n' >HANGMAN.txt
printf '%s\r\n' 36000 Zembrik 5 Zembrik 99 Zembrik \
    "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE" >dontopen.txt
for cue in ustart.wav Uexcl.wav Uerror.wav 1alert.wav exorcism.wav rescue.wav yeeha.wav woohoo.wav; do
    cp -- "$source_dir/data/$cue" .
done

# shellcheck source=e2e/xauthority.sh
source "$helpers/e2e/xauthority.sh"
write_xauthority xauthority
export XAUTHORITY=$scratch/xauthority
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp -noreset 3>display \
    2>xvfb.log &
pids+=($!)
poll "Xvfb to pick a display" has_line display
export DISPLAY=:$(head -n 1 display)
xdpyinfo_ok() { xdpyinfo >/dev/null 2>&1; }
poll "Xvfb to answer" xdpyinfo_ok
log "Xvfb on $DISPLAY"

start_a11y_buses
start_speech_server
log "buses and speech server up"

start_orca
grep -aqE 'SPEECH( MANAGER)?: Using speech server factory: speechdispatcherfactory' orca.log ||
    fail "Orca speaks through no speech server"
log "Orca up"

# The game turns its accessibility on because a screen reader runs, as on a desktop.
"$binary" >game.log 2>&1 &
pids+=($!)
game_pid=$!
timeout 600 "$python" "$helpers/orca/player.py" "$scratch/orca.log" "$game_pid" ||
    fail "the blind player's rounds"
if [ -n "${LETTERGRIM_ORCA_LOG:-}" ]; then
    cp -- orca.log "$LETTERGRIM_ORCA_LOG"
fi
log "passed"
