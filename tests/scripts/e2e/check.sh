# Sourced by the script tests that check a list of things: each check prints "ok" or
# "FAILED", and `failures` counts the failed ones for the script's exit code.

failures=0
# check WHAT COMMAND...: runs the command and tells whether WHAT holds.
check()
{
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}
