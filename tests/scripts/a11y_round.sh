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
started=$SECONDS
python=/usr/bin/python3

missing=()
for tool in Xvfb xdpyinfo xev xdotool dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
# shellcheck source=e2e/missing.sh
source "$helpers/e2e/missing.sh"
end_if_missing "${missing[@]}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim a11y.XXXXXX")
# D-Bus addresses and the accessibility bus's own socket want a path without blanks.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim-a11y-run.XXXXXX")
chmod 700 "$runtime"
pids=()
cleanup()
{
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        # One that ended and was reaped may have left its number to another's process.
        [ "$(ps -o ppid= -p "${pids[i]}" 2>/dev/null | tr -d ' ')" = "$$" ] || continue
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf -- "$scratch" "$runtime"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

log() { printf '[%3ds] %s\n' $((SECONDS - started)) "$*"; }
# What Orca would have said, one line per utterance, and its whole log beside it.
save_orca_log()
{
    if [ -n "${LETTERGRIM_ORCA_LOG:-}" ] && [ -f "$scratch/orca.log" ]; then
        grep -a "SPEECH OUTPUT" "$scratch/orca.log" >"$LETTERGRIM_ORCA_LOG" || true
        cp -- "$scratch/orca.log" "$LETTERGRIM_ORCA_LOG.full"
    fi
}
fail()
{
    echo "FAILED: $*" >&2
    save_orca_log
    local f
    for f in game.log xvfb.log bus.log launcher.log; do
        if [ -s "$scratch/$f" ]; then
            echo "--- $f:" >&2
            tail -n 40 "$scratch/$f" >&2
        fi
    done
    exit 1
}

# shellcheck source=a11y/session.sh
source "$helpers/a11y/session.sh"

cd -- "$scratch"
export XDG_RUNTIME_DIR=$runtime
export HOME=$scratch
export ALSA_CONFIG_PATH=$helpers/e2e/alsa-null.conf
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
pids+=($round_pid)
round_listening() { [ -e listening ] || ! kill -0 "$round_pid" 2>/dev/null; }
poll "the round's listeners" round_listening
"$binary" >game.log 2>&1 &
pids+=($!)
echo $! >game.pid.new && mv game.pid.new game.pid
wait "$round_pid" || fail "the accessible round"
save_orca_log
log "passed"
