# shellcheck shell=bash disable=SC2154
# Sourced by the rounds that a screen reader's user plays (a11y_round.sh, orca_round.sh): the
# desktop session around the game. The caller names in runtime a private folder whose path has
# no blanks, and runs in its scratch folder, where the logs go; the harness ends what starts here.

# shellcheck source=SCRIPTDIR/../harness.sh
source "$helpers/harness.sh"

has_line() { [ -s "$1" ] && [ "$(wc -l <"$1")" -ge 1 ]; }

# A session bus on a socket of the test's own, then the accessibility bus beside it, with
# accessibility on as a screen reader turns it on: newer launchers refuse --a11y=1.
start_a11y_buses()
{
    dbus-daemon --session --nofork --address="unix:path=$runtime/bus" --print-address=3 \
        3>bus-address 2>bus.log &
    register_process $!
    poll "the session bus" has_line bus-address
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 bus-address)
    export DBUS_SESSION_BUS_ADDRESS
    /usr/libexec/at-spi-bus-launcher --launch-immediately >launcher.log 2>&1 &
    register_process $!
    poll "the accessibility bus" a11y_bus_up
    a11y_status org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
        variant:boolean:true >/dev/null || fail "the accessibility bus does not take IsEnabled"
    poll "accessibility to be on" a11y_enabled
}

# Asked without activating it, so no second launcher starts behind this one.
a11y_bus_up()
{
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
a11y_status()
{
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "$@" 2>/dev/null
}
a11y_enabled()
{
    a11y_status org.freedesktop.DBus.Properties.Get string:org.a11y.Status string:IsEnabled |
        grep -q 'boolean true'
}

# The speech server, in the foreground on its usual socket in the runtime folder, with one
# voice that says nothing: the null speaker. The module finds no sound plugin to open, and
# needs none, since the command `true` is its voice.
start_speech_server()
{
    mkdir -p speechd/modules "$runtime/speech-dispatcher"
    printf '%s\n' 'AudioOutputMethod "alsa"' 'AddModule "silent" "sd_generic" "silent.conf"' \
        'DefaultModule silent' >speechd/speechd.conf
    printf '%s\n' 'GenericExecuteSynth "true"' 'AddVoice "en" "MALE1" "silent"' \
        >speechd/modules/silent.conf
    speech-dispatcher --run-single --timeout 0 --config-dir "$PWD/speechd" \
        --communication-method unix_socket \
        --socket-path "$runtime/speech-dispatcher/speechd.sock" \
        --pid-file "$runtime/speech-dispatcher/pid" >speechd.log 2>&1 &
    register_process $!
    poll "the speech server" test -S "$runtime/speech-dispatcher/speechd.sock"
}

# Orca, through start_orca.py (not its launcher, whose --replace kills every other Orca of the
# user), logging to orca.log; returns once it listens, with its process in orca_pid.
start_orca()
{
    mkdir -p orca-prefs
    # In the runtime folder, since LD_PRELOAD splits a path at its blanks.
    gcc -shared -fPIC -O1 -o "$runtime/key_text.so" "$helpers/orca/key_text.c" -ldl ||
        fail "cannot build the key text preload"
    # Only Orca, which takes its keys from X through at-spi2-core, needs it.
    LD_PRELOAD=$runtime/key_text.so "${python:-/usr/bin/python3}" "$helpers/orca/start_orca.py" \
        "$PWD/orca-prefs" "$PWD/orca.log" >orca.out 2>&1 &
    orca_pid=$!
    register_process "$orca_pid"
    poll "Orca to start" orca_listens
    alive "$orca_pid" || fail "Orca ended at its start"
}
# Orca 43 says it notified its start; later releases only that their event loop starts.
orca_listens()
{
    grep -aqE 'Startup complete|Starting Atspi main event loop' orca.log 2>/dev/null ||
        ! alive "$orca_pid"
}
