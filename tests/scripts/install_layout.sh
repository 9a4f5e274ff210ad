#!/usr/bin/env bash
# Installs the build twice with a prefix given only at install time: once staged through
# DESTDIR, as a package is made, and once straight into a folder. Checks that every file lands
# where the build's layout puts its kind (the desktop's files under the data root, whatever the
# data folder), that nothing else is installed, that every path a file names is one the install
# holds, and that the version and the application id agree across the files.
# Arguments: the build folder, the source folder.
# shellcheck disable=SC2154 # the layout's folders come from the build's install-layout.sh
set -euo pipefail

build_dir=$(readlink -f -- "$1")
source_dir=$(readlink -f -- "$2")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
# shellcheck source=/dev/null # written by tests/CMakeLists.txt
source "$build_dir/tests/install-layout.sh"

# A blank in every path, since players' folders have them.
scratch_folder "lettergrim layout"
contains() { grep -qF -- "$2" "$1"; }

# The folder of a layout entry under a prefix: relative entries hang below it.
under()
{
    case $2 in
    /*) printf '%s' "$2" ;;
    *) printf '%s/%s' "$1" "$2" ;;
    esac
}

cues=("$source_dir"/data/*.wav)
cues=("${cues[@]##*/}")
news_heading=$(grep -m 1 -E '^## ' "$source_dir/NEWS.md")
news_version=$(sed -E 's/^## ([^ ]+) .*/\1/' <<<"$news_heading")
news_date=$(sed -E 's/^## [^ ]+ \(([0-9-]+)\)$/\1/' <<<"$news_heading")
check "NEWS.md's newest release is the project's version $version (it is $news_version)" \
    test "$news_version" = "$version"

# check_install ROOT PREFIX WHAT: ROOT is the DESTDIR the files were staged in (empty for none),
# PREFIX the one given at install time, which the files must name.
check_install()
{
    local stage=$1 prefix=$2 what=$3
    local bin lib data root man doc
    bin=$(under "$prefix" "$bindir")
    lib=$(under "$prefix" "$libexecdir")/lettergrim
    data=$(under "$prefix" "$datadir")/lettergrim
    root=$(under "$prefix" "$datarootdir")
    man=$(under "$prefix" "$mandir")/man6
    doc=$(under "$prefix" "$docdir")

    local expected=("$bin/lettergrim" "$lib/lettergrim" "$man/lettergrim.6"
        "$root/applications/$app_id.desktop" "$root/metainfo/$app_id.metainfo.xml"
        "$root/icons/hicolor/scalable/apps/$app_id.svg")
    local name size
    for size in 48 64 128 256; do
        expected+=("$root/icons/hicolor/${size}x$size/apps/$app_id.png")
    done
    for name in HANGMAN.txt dontopen.txt help.txt "${cues[@]}"; do
        expected+=("$data/$name")
    done
    local docs=(COPYING COPYRIGHT.dep5 LICENSE NEWS.md HANGMAN-copyright.txt)
    # The fonts' licences only with a program that carries the fonts.
    [ "$fonts_built_in" = no ] || docs+=(ComicNeue-OFL.txt Roboto-LICENSE-Apache-2.0.txt)
    for name in "${docs[@]}"; do
        expected+=("$doc/$name")
    done
    printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$scratch/expected"
    if [ -n "$stage" ]; then
        (cd "$stage" && find . -type f -printf '/%P\n')
    else
        find "$prefix" -type f
    fi | LC_ALL=C sort >"$scratch/found"
    check "$what: exactly the expected files, each in its place" \
        diff -u "$scratch/expected" "$scratch/found"
    check "$what: the launcher and the game can be run" \
        test -x "$stage$bin/lettergrim" -a -x "$stage$lib/lettergrim"

    # The launcher finds the data and the game relative to its own folder.
    local launcher=$stage$bin/lettergrim rel
    for name in data_dir binary; do
        rel=$(sed -n "s|^$name=\${LETTERGRIM_[A-Z_]*:-\$here/\(.*\)}\$|\1|p" "$launcher")
        check "$what: the launcher's $name (\$here/$rel) is in the install" \
            test -e "$(dirname -- "$launcher")/$rel"
    done
    # shellcheck disable=SC2016 # the launcher's own text, not expanded
    check "$what: the launcher's data folder is $data" \
        test "$(readlink -m -- "$(dirname -- "$launcher")/$(sed -n 's|^data_dir=${LETTERGRIM_DATA_DIR:-$here/\(.*\)}$|\1|p' "$launcher")")" \
        = "$(readlink -m -- "$stage$data")"
    check "$what: lettergrim --version says $version" \
        test "$(env -u LETTERGRIM_DATA_DIR -u LETTERGRIM_BINARY "$launcher" --version)" = \
        "lettergrim $version"

    # Every absolute path the man page names is in the install, under the prefix given.
    local page=$stage$man/lettergrim.6 path
    sed -n 's|^\.I "\(/.*\)"$|\1|p' "$page" >"$scratch/man paths"
    check "$what: the man page names the shipped files and the licences" \
        test "$(wc -l <"$scratch/man paths")" -eq 2
    while IFS= read -r path; do
        check "$what: the man page's $path is in the install" test -e "$stage$path"
    done <"$scratch/man paths"
    check "$what: the man page names $data/ and $doc/COPYING" \
        test "$(cat "$scratch/man paths")" = "$(printf '%s\n%s' "$data/" "$doc/COPYING")"
    check "$what: the man page is of $version, dated $news_date" \
        contains "$page" ".TH LETTERGRIM 6 $news_date \"Lettergrim $version\" \"Games\""

    # The desktop's files name each other by the application id.
    local entry=$stage$root/applications/$app_id.desktop
    local metainfo=$stage$root/metainfo/$app_id.metainfo.xml
    check "$what: the desktop entry starts lettergrim, which is in $bin" \
        contains "$entry" "Exec=lettergrim"
    check "$what: the desktop entry's icon and window class are $app_id" \
        test "$(grep -E '^(Icon|StartupWMClass)=' "$entry")" = \
        "$(printf 'Icon=%s\nStartupWMClass=%s' "$app_id" "$app_id")"
    check "$what: the metainfo's id is $app_id" contains "$metainfo" "<id>$app_id</id>"
    check "$what: the metainfo launches the installed entry" contains "$metainfo" \
        "<launchable type=\"desktop-id\">$app_id.desktop</launchable>"
    check "$what: the metainfo provides the installed command" contains "$metainfo" \
        "<binary>lettergrim</binary>"
    # Releases, newest first, one for each of NEWS.md's, with the same version and date.
    sed -nE 's/^## ([^ ]+) \(([0-9-]+)\)$/<release version="\1" date="\2">/p' \
        "$source_dir/NEWS.md" >"$scratch/news releases"
    grep -oE '<release version="[^"]*" date="[^"]*">' "$metainfo" >"$scratch/releases" || true
    check "$what: the metainfo's releases are NEWS.md's" \
        diff -u "$scratch/news releases" "$scratch/releases"
    check "$what: the metainfo's newest release is $version" \
        test "$(head -n 1 "$scratch/releases")" = "<release version=\"$version\" date=\"$news_date\">"
    local licence
    licence=$(sed -n 's/^The game as a whole: \(.*\) (SPDX expression),$/\1/p' "$source_dir/COPYING")
    check "$what: the metainfo's licence is the one COPYING gives" contains "$metainfo" \
        "<project_license>$licence</project_license>"
    # PNG: width and height are the big-endian words at bytes 16 and 20.
    local png
    for size in 48 64 128 256; do
        png=$stage$root/icons/hicolor/${size}x$size/apps/$app_id.png
        check "$what: the $size px icon is $size by $size" \
            test "$(od -An -tu4 --endian=big -j16 -N8 "$png" 2>/dev/null | xargs)" = "$size $size"
    done
    # Nothing names the prefix the build was configured with, unless it is this one.
    if [ "$configured_prefix" != "$prefix" ]; then
        check "$what: no installed text names $configured_prefix" \
            test -z "$(grep -rlIF -- "$configured_prefix/" "$stage$prefix" || true)"
    fi
}

# As a package is made: a prefix the build was not configured with, staged below DESTDIR.
stage="$scratch/stage"
prefix="/opt/lettergrim packaged"
DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log"
check_install "$stage" "$prefix" "staged for $prefix"
# The manifest lists what went where, as a package's file list would.
LC_ALL=C sort "$build_dir/install_manifest.txt" >"$scratch/manifest"
(cd "$stage" && find . -type f -printf '/%P\n' | LC_ALL=C sort) >"$scratch/staged"
check "the install manifest lists every staged file" diff -u "$scratch/staged" "$scratch/manifest"

# Straight into a folder given only at install time, where an absolute folder of the layout
# would write outside the scratch folder.
if [[ "$bindir$libexecdir$datadir$datarootdir$mandir$docdir" != */* || (
    $bindir != /* && $libexecdir != /* && $datadir != /* && $datarootdir != /* &&
    $mandir != /* && $docdir != /*) ]]; then
    prefix="$scratch/pre fix"
    cmake --install "$build_dir" --prefix "$prefix" >"$scratch/install.log"
    check_install "" "$prefix" "installed in $prefix"
else
    echo "not installed straight into a folder: the layout has absolute folders"
fi

end_checks
