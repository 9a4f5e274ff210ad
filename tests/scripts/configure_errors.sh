#!/usr/bin/env bash
# Configures the source with settings a packager may get wrong and checks that each stops the
# configure step with a message that says what to do, before anything is built.
# Arguments: the source folder.
set -euo pipefail

source_dir=$(readlink -f -- "$1")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
scratch_folder lettergrim-configure

# configure_says MESSAGE OPTION...: the configure step fails, and its error holds MESSAGE, a
# fixed string.
configure_says()
{
    local message=$1 status=0
    shift
    rm -rf "$scratch/build"
    cmake -S "$source_dir" -B "$scratch/build" -DBUILD_TESTING=OFF "$@" >"$scratch/out" 2>&1 ||
        status=$?
    # CMake wraps its messages; the words are what count.
    [ "$status" -ne 0 ] && tr -s ' \n' '  ' <"$scratch/out" | grep -qF -- "$message" && return 0
    echo "  status $status, expected \"$message\" in:" >&2
    cat "$scratch/out" >&2
    return 1
}
# Each font case names the other font's file, the copy in ui/fonts/, so that it is the one font
# missing whatever this host has installed.
check "a system font that is not there" configure_says \
    "Roboto-Bold.ttf not found. Install fonts-roboto-unhinted (Debian), or set LETTERGRIM_ROBOTO_FILE" \
    -DLETTERGRIM_SYSTEM_FONTS=ON "-DLETTERGRIM_ROBOTO_FILE=$scratch/no such/Roboto-Bold.ttf" \
    "-DLETTERGRIM_COMIC_NEUE_FILE=$source_dir/ui/fonts/ComicNeue-Bold.otf"
check "the other system font not there" configure_says \
    "ComicNeue-Bold.otf not found. Install fonts-comic-neue (Debian), or set LETTERGRIM_COMIC_NEUE_FILE" \
    -DLETTERGRIM_SYSTEM_FONTS=ON "-DLETTERGRIM_COMIC_NEUE_FILE=$scratch/ComicNeue-Bold.otf" \
    "-DLETTERGRIM_ROBOTO_FILE=$source_dir/ui/fonts/Roboto-Bold.ttf"
for id in Lettergrim org. .org.example 1org.example org.example.Letter/grim "org.example.Letter grim"; do
    check "application id \"$id\"" configure_says \
        "LETTERGRIM_APP_ID \"$id\" is not a reverse-DNS id" "-DLETTERGRIM_APP_ID=$id"
done
end_checks
