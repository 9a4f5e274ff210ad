#!/usr/bin/env bash
# The game under a file-size limit of nothing, with its messages going to a file: a write over
# the limit must fail, not end the game. Qt is made to log at start, so the first write comes
# before the window maps. Run on an X server of its own (on_xvfb.sh).
#   file_size_limit.sh GAME SOURCE_DIR
set -euo pipefail

game=$1
source_dir=$2
command -v xdotool >/dev/null || {
    source "$source_dir/tests/scripts/e2e/missing.sh"
    end_if_missing xdotool
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim-fsize.XXXXXX")
game_pid=""
cleanup()
{
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf -- "$scratch"
}
trap cleanup EXIT

cd "$scratch"
cp "$source_dir"/data/HANGMAN.txt "$source_dir"/data/dontopen.txt .
mkdir -m 700 runtime
export XDG_RUNTIME_DIR=$scratch/runtime QT_LOGGING_RULES='*.debug=true'
(
    ulimit -f 0
    exec "$game" >messages.txt 2>&1
) &
game_pid=$!
deadline=$((${EPOCHREALTIME/./} + 20000000))
until [ -n "$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null || true)" ]; do
    if ! kill -0 "$game_pid" 2>/dev/null; then
        status=0
        wait "$game_pid" || status=$?
        game_pid=""
        echo "FAILED: the game ended under the limit before its window mapped, status $status" >&2
        exit 1
    fi
    if ((${EPOCHREALTIME/./} > deadline)); then
        echo "FAILED: the game's window did not map within 20 s" >&2
        exit 1
    fi
    sleep 0.02
done
[ ! -s messages.txt ] || {
    echo "FAILED: the game wrote past the limit of nothing" >&2
    exit 1
}
echo "PASSED: the window mapped under a file-size limit of nothing"
