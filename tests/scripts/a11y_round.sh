#!/usr/bin/env bash
# Plays the real game through its accessibility interface alone, the way a screen reader's
# user reaches it: a private D-Bus session with the AT-SPI bus, the game under an Xvfb of its
# own, and a walk of its tree, the focus away to another X window and back, a won round, a
# lost round and a round given up driven by AT-SPI actions, with the spoken announcements
# checked as they arrive (a11y/round.py). With LETTERGRIM_ORCA_LOG set, Orca runs beside it
# with speech off and logs what it would say.
# Arguments: the built lettergrim binary, the source folder.
# Exits 77 (skipped) when a tool or pyatspi is missing, except in CI.
set -euo pipefail

binary=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
python=/usr/bin/python3

missing_commands Xvfb xdpyinfo xev xdotool dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
end_if_missing "${missing[@]}"

scratch_folder "lettergrim a11y"
# D-Bus addresses and the accessibility bus's own socket want a path without blanks.
scratch_folder lettergrim-a11y-run runtime
register_log game.log bus.log launcher.log

# What Orca would have said, one line per utterance, and its whole log beside it.
save_orca_log()
{
    if [ -n "${LETTERGRIM_ORCA_LOG:-}" ] && [ -f "$scratch/orca.log" ]; then
        grep -a "SPEECH OUTPUT" "$scratch/orca.log" >"$LETTERGRIM_ORCA_LOG" || true
        cp -- "$scratch/orca.log" "$LETTERGRIM_ORCA_LOG.full"
    fi
}
on_failure() { save_orca_log; }

# shellcheck source=SCRIPTDIR/a11y/session.sh
source "$helpers/a11y/session.sh"

cd -- "$scratch"
# shellcheck disable=SC2154 # scratch_folder set it
export XDG_RUNTIME_DIR=$runtime
export HOME=$scratch
export ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY
# Settings and caches (the registry's, dconf's) under the private HOME, not the caller's.
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME

# The game's folder: one word, records that a quick win beats only for the time.
printf '1\r\nlevel\r\n' >HANGMAN.txt
printf '%s\r\n' 500 Zembrik 10 Zembrik 99 Zembrik \
    "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE" >dontopen.txt
for cue in ustart.wav Uexcl.wav Uerror.wav 1alert.wav exorcism.wav rescue.wav yeeha.wav woohoo.wav; do
    cp -- "$source_dir/data/$cue" .
done

start_xvfb 1280x1024
! XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 || fail "Xvfb lets in a client without the cookie"
log "Xvfb on $DISPLAY"

start_a11y_buses
log "buses up"

# Orca is no part of the test: it only records, for a person to read, what it would say.
if [ -n "${LETTERGRIM_ORCA_LOG:-}" ] && command -v orca >/dev/null; then
    start_orca
    log "Orca up"
fi

# The round's listeners first, as a screen reader's are there before the game starts.
timeout 300 "$python" "$helpers/a11y/round.py" listening game.pid &
round_pid=$!
register_process "$round_pid"
round_listening() { [ -e listening ] || ! alive "$round_pid"; }
poll "the round's listeners" round_listening
"$binary" >game.log 2>&1 &
register_process $!
echo $! >game.pid.new && mv game.pid.new game.pid
wait "$round_pid" || fail "the accessible round"
save_orca_log
log "passed"
