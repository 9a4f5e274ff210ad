#!/usr/bin/env bash
# Runs a test program on X11, under an Xvfb of its own that only it may reach, and exits with
# the program's status. Exits 77 (skipped) where Xvfb is missing, except in CI.
#   on_xvfb.sh PROGRAM [ARGUMENT...]
set -euo pipefail

helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
[ $# -gt 0 ] || fail "usage: on_xvfb.sh PROGRAM [ARGUMENT...]"
missing_commands Xvfb
end_if_missing "${missing[@]}"

scratch_folder lettergrim-xvfb
start_xvfb 1280x1024
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
pass_on "$status"
