# Sourced by the script tests that start a server or the game in the background.

# stop PID: ends the process, if one was started, and waits for it, so that none outlives the
# test and its scratch folder can go.
stop()
{
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
