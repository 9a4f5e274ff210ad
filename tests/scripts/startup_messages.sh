#!/usr/bin/env bash
# What the real game says on a start that works, on this release's Qt: nothing of its own. While
# the platform starts the game holds Qt's messages and has the plugin loader tell it why a plugin
# might fail; afterwards the held messages go out, the loader's lines only where the player asked
# for them, and the player's own logging rules hold. Run on an X server of its own (on_xvfb.sh).
#   startup_messages.sh GAME
set -euo pipefail

game=$(readlink -f -- "$1")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands xdotool python3
end_if_missing "${missing[@]}"

scratch_folder lettergrim-messages
cd -- "$scratch"
printf '1\r\nab\r\n' >HANGMAN.txt
mkdir -m 700 run
export XDG_RUNTIME_DIR=$scratch/run ALSA_CONFIG_PATH=$helpers/../sound/alsa-null.conf
unset QT_LOGGING_RULES QT_DEBUG_PLUGINS QT_LOGGING_CONF QT_MESSAGE_PATTERN

# The categories of the lines in the file, one each, from Qt's default "category: text".
categories() { sed -n 's/^\(qt\.[a-z.]*\): .*/\1/p' "$1" | sort -u; }
shows() { categories "$1" | grep -qx "$2"; }
hides() { ! shows "$1" "$2"; }
# The loader's lines of the platform's own plugin come while the game holds Qt's messages.
names_platform_plugin() { grep -q '^qt\.core\.plugin\.loader: .*libqxcb' "$1"; }

window=""
mapped()
{
    window=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) &&
        [ -n "$window" ]
}

loader=qt.core.plugin.loader
factory=qt.core.plugin.factoryloader
# Case | the player's environment | categories shown | categories not shown
cases=(
    "a plain start|||"
    "the loader's lines asked for|QT_LOGGING_RULES=$loader.debug=true|$loader|"
    "the factory loader's lines alone asked for|QT_LOGGING_RULES=$factory.debug=true|$factory|$loader"
    "QT_DEBUG_PLUGINS|QT_DEBUG_PLUGINS=1|$loader $factory|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name given shown hidden <<<"$entry"
    echo "--- $name"
    environment=()
    [ -z "$given" ] || environment+=("$given")
    env "${environment[@]}" "$game" >out.txt 2>err.txt &
    game_pid=$!
    register_process "$game_pid"
    poll "the window to map" mapped
    python3 "$helpers/close_window.py" "$window"
    poll "the game to end once its window is closed" ended "$game_pid"
    status=0
    wait "$game_pid" || status=$?
    game_pid=""
    check "$name: ends with 0" test "$status" -eq 0
    check "$name: nothing on standard output" test ! -s out.txt
    if [ -z "$shown" ]; then
        check "$name: nothing on standard error" test ! -s err.txt
    fi
    for category in $shown; do
        check "$name: $category shown" shows err.txt "$category"
    done
    for category in $hidden; do
        check "$name: $category not shown" hides err.txt "$category"
    done
    if [[ " $shown " == *" $loader "* ]]; then
        check "$name: the loader's lines from the platform's start" names_platform_plugin err.txt
    fi
    [ "$failures" -eq 0 ] || head -n 20 err.txt >&2
done
end_checks
echo "PASSED: a start says nothing but what the player's logging rules ask for"
