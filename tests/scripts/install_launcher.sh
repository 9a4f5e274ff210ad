#!/usr/bin/env bash
# Installs into a scratch prefix, validates the desktop files, and runs the launcher with a
# stub in place of the game that records where and how it was started.
# Arguments: the built lettergrim binary, the source folder.
set -euo pipefail

binary=$1
source_dir=$2
build_dir=$(dirname "$binary")
while [ ! -f "$build_dir/CMakeCache.txt" ]; do
    [ "$build_dir" != / ] || { echo "no build folder above $binary" >&2; exit 1; }
    build_dir=$(dirname "$build_dir")
done

# A blank in every path, since players' folders have them.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lettergrim install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/pre fix"
app_id=org.example.Lettergrim
# The cues are the WAV files in data/; the install lists them by name, so a cue left out fails.
cues=("$source_dir"/data/*.wav)
cues=("${cues[@]##*/}")

failures=0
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
same() { cmp -s -- "$1" "$2"; }
contains() { grep -qF -- "$2" "$1"; }

cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log"

share="$prefix/share"
check "launcher installed as bin/lettergrim" test -x "$prefix/bin/lettergrim"
check "game installed out of PATH" test -x "$prefix/libexec/lettergrim/lettergrim"
for name in HANGMAN.txt dontopen.txt "${cues[@]}"; do
    check "data file $name" same "$share/lettergrim/$name" "$source_dir/data/$name"
done
check "desktop entry is valid" desktop-file-validate "$share/applications/$app_id.desktop"
check "metainfo is valid" appstreamcli validate --no-net --no-color \
    "$share/metainfo/$app_id.metainfo.xml"
check "scalable icon" test -s "$share/icons/hicolor/scalable/apps/$app_id.svg"
# PNG: width and height are the big-endian words at bytes 16 and 20.
png_size=$(od -An -tx1 -j16 -N8 "$share/icons/hicolor/64x64/apps/$app_id.png" | tr -d ' \n')
check "64 px icon is 64 by 64" test "$png_size" = 0000004000000040

# The stub stands in for the game, so no display is needed.
stub="$scratch/stub game"
log="$scratch/stub.log"
cat >"$stub" <<EOF
#!/bin/sh
pwd >"$log"
for arg in "\$@"; do printf '%s\n' "\$arg" >>"$log"; done
EOF
chmod +x "$stub"
cp "$stub" "$prefix/libexec/lettergrim/lettergrim"

home="$scratch/home"
mkdir -p "$home"
run() { env -u LETTERGRIM_DATA_DIR -u LETTERGRIM_BINARY HOME="$home" "$@"; }

# First start, installed layout, default data home.
run env -u XDG_DATA_HOME "$prefix/bin/lettergrim" "two words" -x >/dev/null
player="$home/.local/share/lettergrim"
check "game ran in the player's folder" test "$(sed -n 1p "$log")" = "$player"
check "arguments passed through" test "$(sed -n '2,$p' "$log")" = "$(printf 'two words\n-x')"
for name in HANGMAN.txt dontopen.txt "${cues[@]}"; do
    check "copied $name" same "$player/$name" "$source_dir/data/$name"
done

# A later start keeps the player's records and word list, and restores a lost cue.
printf '12\r\nAda\r\n9\r\nAda\r\n4\r\nAda\r\nline\r\n' >"$player/dontopen.txt"
cp "$player/dontopen.txt" "$scratch/records"
printf '1\r\nzebra\r\n' >"$player/HANGMAN.txt"
cp "$player/HANGMAN.txt" "$scratch/own list"
rm "$player/yeeha.wav"
run env -u XDG_DATA_HOME "$prefix/bin/lettergrim" >/dev/null
check "records kept" same "$player/dontopen.txt" "$scratch/records"
check "own word list kept" same "$player/HANGMAN.txt" "$scratch/own list"
check "lost cue restored" same "$player/yeeha.wav" "$source_dir/data/yeeha.wav"

# An upgrade brings its word list to a player who kept the shipped one, records stay.
xdg="$scratch/xdg data"
run XDG_DATA_HOME="$xdg" "$prefix/bin/lettergrim" >/dev/null
cp "$scratch/records" "$xdg/lettergrim/dontopen.txt"
printf '2\r\nalpha\r\nbravo\r\n' >"$share/lettergrim/HANGMAN.txt"
run XDG_DATA_HOME="$xdg" "$prefix/bin/lettergrim" >/dev/null
check "XDG_DATA_HOME honoured" test "$(sed -n 1p "$log")" = "$xdg/lettergrim"
check "upgraded word list" same "$xdg/lettergrim/HANGMAN.txt" "$share/lettergrim/HANGMAN.txt"
check "records kept over an upgrade" same "$xdg/lettergrim/dontopen.txt" "$scratch/records"
cp "$source_dir/data/HANGMAN.txt" "$share/lettergrim/HANGMAN.txt"

# A relative XDG_DATA_HOME is ignored.
run XDG_DATA_HOME=relative "$prefix/bin/lettergrim" >/dev/null
check "relative XDG_DATA_HOME ignored" test "$(sed -n 1p "$log")" = "$player"

# From the build tree, as scripts/play starts it.
rm -f "$log"
run XDG_DATA_HOME="$scratch/tree" LETTERGRIM_DATA_DIR="$source_dir/data" \
    LETTERGRIM_BINARY="$stub" "$build_dir/dist/lettergrim-launcher" >/dev/null
check "build tree: ran in the folder" test "$(sed -n 1p "$log" 2>/dev/null)" = "$scratch/tree/lettergrim"
check "build tree: records copied" same "$scratch/tree/lettergrim/dontopen.txt" \
    "$source_dir/data/dontopen.txt"

# A missing data folder stops with a message naming it, and the game is not started.
rm -f "$log"
status=0
run XDG_DATA_HOME="$scratch/none" LETTERGRIM_DATA_DIR="$scratch/no data" \
    "$prefix/bin/lettergrim" 2>"$scratch/err" || status=$?
check "missing data fails" test "$status" -ne 0
check "missing data is named" contains "$scratch/err" "$scratch/no data"
check "game not started without data" test ! -e "$log"
check "no folder made without data" test ! -e "$scratch/none"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed" >&2
    exit 1
fi
