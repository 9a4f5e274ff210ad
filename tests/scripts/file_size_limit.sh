#!/usr/bin/env bash
# The game under a file-size limit of nothing, with its messages going to a file: a write over
# the limit must fail, not end the game. Qt is made to log at start, so the first write comes
# before the window maps. Run on an X server of its own (on_xvfb.sh).
#   file_size_limit.sh GAME SOURCE_DIR
set -euo pipefail

game=$1
source_dir=$2
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands xdotool
end_if_missing "${missing[@]}"

scratch_folder lettergrim-fsize
cd "$scratch"
cp "$source_dir"/data/HANGMAN.txt "$source_dir"/data/dontopen.txt .
mkdir -m 700 runtime
export XDG_RUNTIME_DIR=$scratch/runtime QT_LOGGING_RULES='*.debug=true'
(
    ulimit -f 0
    exec "$game" >messages.txt 2>&1
) &
game_pid=$!
register_process "$game_pid"
mapped()
{
    [ -n "$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null || true)" ] && return 0
    if ! game_alive; then
        local status=0
        wait "$game_pid" || status=$?
        game_pid=""
        fail "the game ended under the limit before its window mapped, status $status"
    fi
    return 1
}
poll "the game's window to map" mapped
[ ! -s messages.txt ] || fail "the game wrote past the limit of nothing"
echo "PASSED: the window mapped under a file-size limit of nothing"
