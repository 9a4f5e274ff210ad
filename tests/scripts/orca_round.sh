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
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
python=/usr/bin/python3

missing_commands Xvfb xdpyinfo xdotool gcc dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher \
    speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_generic
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
"$python" -c 'import orca.orca_platform' 2>/dev/null || missing+=(orca)
end_if_missing "${missing[@]}"

scratch_folder "lettergrim orca"
# D-Bus addresses and the speech server's socket want a path without blanks.
scratch_folder lettergrim-orca-run runtime
register_log game.log bus.log launcher.log speechd.log orca.out
on_failure()
{
    if [ -n "${LETTERGRIM_ORCA_LOG:-}" ] && [ -f "$scratch/orca.log" ]; then
        cp -- "$scratch/orca.log" "$LETTERGRIM_ORCA_LOG"
    fi
}

# shellcheck source=SCRIPTDIR/a11y/session.sh
source "$helpers/a11y/session.sh"

cd -- "$scratch"
# shellcheck disable=SC2154 # scratch_folder set it
export XDG_RUNTIME_DIR=$runtime
export HOME=$scratch
export ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf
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

start_xvfb 1280x1024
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
game_pid=$!
register_process "$game_pid"
timeout 600 "$python" "$helpers/orca/player.py" "$scratch/orca.log" "$game_pid" ||
    fail "the blind player's rounds"
if [ -n "${LETTERGRIM_ORCA_LOG:-}" ]; then
    cp -- orca.log "$LETTERGRIM_ORCA_LOG"
fi
log "passed"
