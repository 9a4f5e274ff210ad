#!/usr/bin/env bash
# The release as a distribution meets it. Makes the tarball twice, from two clones in two
# folders, and compares the bytes. Then, as a user without root, with no display and with
# only the tools of the packages the README names for a build with tests: builds the tarball
# in Debian's games layout, runs the whole of ctest there (every test passes or skips naming
# what it lacks), builds it again in a second folder, and compares the two installs byte for
# byte, without SOURCE_DATE_EPOCH.
# Arguments: the source folder (a git checkout).
set -euo pipefail

source_dir=$(readlink -f -- "$1")
# Few enough that the rest of the suite, running beside it, keeps its pace.
jobs=${LETTERGRIM_RELEASE_JOBS:-4}
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
scratch_folder lettergrim-release

# --- the tarball, twice --------------------------------------------------------------------
commit=$(git -C "$source_dir" rev-parse HEAD)
version=$(sed -n 's/^project(lettergrim VERSION \([0-9][0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
name=lettergrim-$version
for clone in one "second clone"; do
    git clone -q --no-checkout "$source_dir" "$scratch/$clone"
    git -C "$scratch/$clone" checkout -q "$commit"
done
(cd "$scratch/one" && umask 022 && scripts/release-tarball -o "$scratch/out one" >/dev/null)
(cd "$scratch/second clone" && umask 077 && TZ=Pacific/Kiritimati \
    scripts/release-tarball -o "$scratch/out two" "$commit" >/dev/null)
tarball="$scratch/out one/$name.tar.xz"
check "the tarball is $name.tar.xz" test -s "$tarball"
check "two clones in two folders make the same bytes" cmp -- "$tarball" "$scratch/out two/$name.tar.xz"
check "it holds the committed tree under $name/" \
    test "$(tar -tJf "$tarball" | grep -v '/$' | sed "s|^$name/||" | LC_ALL=C sort)" = \
    "$(git -C "$source_dir" ls-tree -r --name-only "$commit" | LC_ALL=C sort)"

# --- a build host: no root, no display, only the README's packages -------------------------
# The packages a build with tests needs, as the README's Installing section lists them, with
# what they depend on and what every Debian build host has (essential and build-essential).
readme_packages=$(sed -n 's/^    *Test build dependencies: *//p' "$source_dir/README.md")
check "the README names the test build dependencies" test -n "$readme_packages"
missing_commands apt-cache dpkg-query setpriv
[ ${#missing[@]} -eq 0 ] || fail "this test needs ${missing[*]}"
# shellcheck disable=SC2086 # the words are package names
read -r -a host_packages < <(
    {
        dpkg-query -W -f '${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" { print $1 }'
        echo build-essential ${readme_packages//,/ }
    } | xargs apt-cache depends --recurse --installed --no-recommends --no-suggests \
        --no-conflicts --no-breaks --no-replaces --no-enhances 2>/dev/null |
        sed -n 's/:[a-z0-9]*$//; /^[a-z0-9]/p' | LC_ALL=C sort -u | xargs)
# Their programs, and the alternatives that lead to them, are all the host's PATH holds.
# No blank: make cannot run a program whose path has one.
tools="$scratch/host-tools"
mkdir -p "$tools"
declare -A kept=()
while IFS= read -r program; do
    if [ -x "$program" ] && [ ! -d "$program" ]; then
        ln -sf "$program" "$tools/${program##*/}"
        kept[$(readlink -f -- "$program")]=1
    fi
done < <(dpkg-query -L "${host_packages[@]}" 2>/dev/null | grep -E '^(/usr)?/s?bin/[^/]+$')
for link in /usr/bin/* /usr/sbin/*; do
    if [ -L "$link" ] && [ ! -e "$tools/${link##*/}" ]; then
        target=$(readlink -f -- "$link") || continue
        [ -z "${kept[$target]:-}" ] || ln -s "$target" "$tools/${link##*/}"
    fi
done
for needed in cmake ctest c++ ninja pkg-config bash; do
    check "the host's tools have $needed" test -x "$tools/$needed"
done
for absent in sox Xvfb appstreamcli desktop-file-validate python3 xdotool; do
    check "the host's tools lack $absent" test ! -e "$tools/$absent"
done

# Root runs the builds as nobody; anyone else as themself.
user_dir="$scratch/user"
mkdir -p "$user_dir/home" "$user_dir/tmp"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$user_dir"
    chmod 755 "$scratch"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
# cmake's own search of /usr/bin and /bin would find what PATH leaves out.
host()
{
    (cd "$user_dir" && "${as_user[@]}" env -i PATH="$tools" HOME="$user_dir/home" \
        TMPDIR="$user_dir/tmp" LANG=C.UTF-8 "$@")
}
check "the builds run without root" test "$(host id -u)" -ne 0
host_cmake_options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
    -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games
    "-DCMAKE_IGNORE_PATH=/usr/bin;/bin;/usr/sbin;/sbin;/usr/local/bin")

# build_in FOLDER STAMP [OPTION...]: unpacks the tarball there, gives every file the time
# STAMP unless it is empty, and builds it. The folder's name is mapped out of the debugging
# information, as Debian's default flags do.
build_in()
{
    local folder=$1 stamp=$2
    shift 2
    host mkdir -p "$folder"
    host tar -xJf "$tarball" -C "$folder"
    [ -z "$stamp" ] || host find "$folder/$name" -exec touch -d "$stamp" {} +
    host cmake -S "$folder/$name" -B "$folder/$name/build" "${host_cmake_options[@]}" \
        "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$folder/$name=." \
        "-DCMAKE_C_FLAGS=-ffile-prefix-map=$folder/$name=." "$@" >"$scratch/configure.log" 2>&1 ||
        { cat "$scratch/configure.log" >&2; return 1; }
    host cmake --build "$folder/$name/build" -j "$jobs" >"$scratch/build.log" 2>&1 ||
        { tail -n 40 "$scratch/build.log" >&2; return 1; }
}

first="$user_dir/a"
log "building $name as $(host id -un 2>/dev/null || host id -u) with the host's tools only"
check "the tarball builds" build_in "$first" ""
log "running ctest there"
status=0
host ctest --test-dir "$first/$name/build" -j "$jobs" --timeout 600 >"$scratch/ctest.log" 2>&1 ||
    status=$?
check "ctest passes there" test "$status" -eq 0
[ "$status" -eq 0 ] || grep -E 'Failed|Not Run|Timeout' "$scratch/ctest.log" >&2 || true
check "the unit label ran" grep -qE '^unit +=' "$scratch/ctest.log"
# Every test that skipped says what it lacks.
grep -oE 'Test +#[0-9]+: [^ ]+ [.]* *[*]+Skipped' "$scratch/ctest.log" |
    sed -E 's/^Test +#[0-9]+: ([^ ]+) .*/\1/' >"$scratch/skipped" || true
log "skipped for lack of tools: $(xargs <"$scratch/skipped")"
while IFS= read -r test; do
    host ctest --test-dir "$first/$name/build" -R "^${test//./\\.}\$" -V >"$scratch/one.log" 2>&1 || true
    # A script says "SKIPPED: missing TOOL"; GoogleTest puts its reason under "Skipped".
    reason=$(grep -m 1 -oE 'SKIPPED: .*' "$scratch/one.log" ||
        grep -m 1 -A 1 -E ': Skipped$' "$scratch/one.log" | sed -n 2p | sed -E 's/^[0-9]+: //')
    check "$test skips saying why: $reason" test -n "$reason"
done <"$scratch/skipped"

# --- the same build from another folder -----------------------------------------------------
# No blank: the compiler flags that map it out cannot quote one.
second="$user_dir/another-longer-folder"
log "building again in $second"
# Its files of another time, as a later checkout's are: no file time may reach the build.
check "the tarball builds in a second folder" build_in "$second" "2001-02-03 04:05:06" \
    -DBUILD_TESTING=OFF
for folder in "$first" "$second"; do
    host env DESTDIR="$folder/installed" cmake --install "$folder/$name/build" >/dev/null
done
check "the two folders install the same files" \
    diff -r -q -- "$first/installed" "$second/installed"
check "the two installs hold a game and a launcher" \
    test -x "$second/installed/usr/games/lettergrim" -a \
    -x "$second/installed/usr/libexec/lettergrim/lettergrim"

end_checks
log "done"
