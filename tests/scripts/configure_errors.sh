#!/usr/bin/env bash
# Configures the source with settings a packager may get wrong and checks that each stops the
# configure step with a message that says what to do, before anything is built.
# Arguments: the source folder.
set -euo pipefail

source_dir=$(readlink -f -- "$1")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim-configure.XXXXXX")
trap 'rm -rf -- "$scratch"' EXIT

failures=0
# configure_fails WHAT MESSAGE OPTION...: MESSAGE is a fixed string the error must hold.
configure_fails()
{
    local what=$1 message=$2 status=0
    shift 2
    rm -rf "$scratch/build"
    cmake -S "$source_dir" -B "$scratch/build" -DBUILD_TESTING=OFF "$@" >"$scratch/out" 2>&1 ||
        status=$?
    # CMake wraps its messages; the words are what count.
    if [ "$status" -ne 0 ] && tr -s ' \n' '  ' <"$scratch/out" | grep -qF -- "$message"; then
        echo "ok: $what"
    else
        echo "FAILED: $what: status $status, expected \"$message\" in:" >&2
        cat "$scratch/out" >&2
        failures=$((failures + 1))
    fi
}
configure_fails "a system font that is not there" \
    "Roboto-Bold.ttf not found. Install fonts-roboto-unhinted (Debian), or set LETTERGRIM_ROBOTO_FILE" \
    -DLETTERGRIM_SYSTEM_FONTS=ON "-DLETTERGRIM_ROBOTO_FILE=$scratch/no such/Roboto-Bold.ttf"
configure_fails "the other system font not there" \
    "ComicNeue-Bold.otf not found. Install fonts-comic-neue (Debian), or set LETTERGRIM_COMIC_NEUE_FILE" \
    -DLETTERGRIM_SYSTEM_FONTS=ON "-DLETTERGRIM_COMIC_NEUE_FILE=$scratch/ComicNeue-Bold.otf"
for id in Lettergrim org. .org.example 1org.example org.example.Letter/grim "org.example.Letter grim"; do
    configure_fails "application id \"$id\"" "LETTERGRIM_APP_ID \"$id\" is not a reverse-DNS id" \
        "-DLETTERGRIM_APP_ID=$id"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed" >&2
    exit 1
fi
