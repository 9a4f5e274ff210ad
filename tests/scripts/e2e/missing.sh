# Sourced by the script tests that need tools beyond the build.

# Ends the test when any tool is named: skipped (exit 77) on a developer's machine, failed in
# CI, where scripts/deps.sh has installed everything.
end_if_missing()
{
    [ $# -gt 0 ] || return 0
    if [ "${CI:-}" = "true" ]; then
        echo "FAILED: missing $* (scripts/deps.sh installs them)" >&2
        exit 1
    fi
    echo "SKIPPED: missing $* (scripts/deps.sh installs them)"
    exit 77
}
