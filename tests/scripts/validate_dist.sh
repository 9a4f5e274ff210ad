#!/usr/bin/env bash
# Installs into a scratch prefix and runs the validators a distribution runs on the desktop
# entry, the AppStream metadata and the man page. Exits 77 (skipped) when one is missing,
# except in CI.
# Arguments: the build folder.
# shellcheck disable=SC2154 # the layout's folders come from the build's install-layout.sh
set -euo pipefail

build_dir=$(readlink -f -- "$1")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
command -v desktop-file-validate >/dev/null || missing+=("desktop-file-validate (desktop-file-utils)")
command -v appstreamcli >/dev/null || missing+=("appstreamcli (appstream)")
command -v groff >/dev/null || missing+=("groff (groff-base)")
end_if_missing "${missing[@]}"
# shellcheck source=/dev/null # written by tests/CMakeLists.txt
source "$build_dir/tests/install-layout.sh"

scratch_folder "lettergrim validate"
DESTDIR=$scratch cmake --install "$build_dir" --prefix /usr >"$scratch/install.log"
under() { case $1 in /*) printf '%s' "$scratch$1" ;; *) printf '%s' "$scratch/usr/$1" ;; esac; }

root=$(under "$datarootdir")
check "desktop entry is valid" desktop-file-validate "$root/applications/$app_id.desktop"
# Pedantic, but for the capital letter the reverse-DNS id has had from the start, and before
# AppStream 1.0 for the <developer> tag, which 1.0 brought to replace <developer_name>.
metainfo="$root/metainfo/$app_id.metainfo.xml"
status=0
appstreamcli validate --pedantic --no-net --no-color "$metainfo" >"$scratch/appstream.log" 2>&1 ||
    status=$?
cat "$scratch/appstream.log"
tolerated=': cid-contains-uppercase-letter '
appstream_version=$(appstreamcli --version | sed -n 's/^AppStream version: *//p')
dpkg --compare-versions "$appstream_version" ge 1.0 || tolerated+='|: unknown-tag developer$'
check "metainfo passes a pedantic validation (appstreamcli ended with $status)" \
    test -z "$(grep -E '^[EWIP]:' "$scratch/appstream.log" | grep -vE "$tolerated")"
check "appstreamcli validated the file" grep -qE '^(Validation was successful|✔)' \
    "$scratch/appstream.log"
man_page="$(under "$mandir")/man6/lettergrim.6"
check "man page formats without a warning" \
    test -z "$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$man_page" 2>&1)"

end_checks
