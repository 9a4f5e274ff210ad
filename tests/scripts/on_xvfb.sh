#!/usr/bin/env bash
# Runs a test program on X11, under an Xvfb of its own that only it may reach, and exits with
# the program's status. Exits 77 (skipped) where Xvfb is missing, except in CI.
#   on_xvfb.sh PROGRAM [ARGUMENT...]
set -euo pipefail

helpers=$(dirname -- "$(readlink -f -- "$0")")/e2e
# shellcheck source=e2e/missing.sh
source "$helpers/missing.sh"
# shellcheck source=e2e/xauthority.sh
source "$helpers/xauthority.sh"
command -v Xvfb >/dev/null || end_if_missing Xvfb

scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim-xvfb.XXXXXX")
xvfb_pid=""
cleanup()
{
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf -- "$scratch"
}
trap cleanup EXIT

export XAUTHORITY=$scratch/xauthority
write_xauthority "$XAUTHORITY"
# -noreset: a server that resets when its last client leaves turns away one that connects then.
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
deadline=$((${EPOCHREALTIME/./} + 10000000))
until [ -s "$scratch/display" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null || ((${EPOCHREALTIME/./} > deadline)); then
        echo "FAILED: Xvfb did not start" >&2
        cat "$scratch/xvfb.log" >&2
        exit 1
    fi
    sleep 0.02
done
export DISPLAY=:$(head -n 1 "$scratch/display")
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"
