#!/usr/bin/env bash
# Checks COPYRIGHT.dep5, which a package copies as its debian/copyright: it parses, every
# pattern names a file of the tree and every file is named, every licence used has its text,
# and the texts are those of the tree. Then shows that the check catches each kind of mistake,
# each made in a copy of the file.
# Arguments: the source folder.
set -euo pipefail

source_dir=$(readlink -f -- "$1")
helpers=$(dirname -- "$(readlink -f -- "$0")")
# shellcheck source=SCRIPTDIR/harness.sh
source "$helpers/harness.sh"
missing_commands python3
end_if_missing "${missing[@]}"
scratch_folder "lettergrim copyright"
dep5=$source_dir/COPYRIGHT.dep5

python3 "$helpers/copyright_file.py" "$source_dir" >"$scratch/out" 2>&1 || status=$?
cat "$scratch/out"
check "COPYRIGHT.dep5 holds all it must" test "${status:-0}" -eq 0

# rejects MESSAGE PROGRAM: the check fails on the copy PROGRAM (python, stdin to stdout)
# makes, saying MESSAGE.
rejects()
{
    local message=$1 program=$2
    python3 -c "import sys; text = sys.stdin.read(); $program; sys.stdout.write(text)" \
        <"$dep5" >"$scratch/broken"
    if cmp -s "$dep5" "$scratch/broken"; then
        echo "  the copy is the same as the file" >&2
        return 1
    fi
    if python3 "$helpers/copyright_file.py" "$source_dir" "$scratch/broken" >"$scratch/out" 2>&1; then
        echo "  passed" >&2
        return 1
    fi
    grep -qF -- "FAILED: $message" "$scratch/out" && return 0
    echo "  expected \"FAILED: $message\" in:" >&2
    grep FAILED "$scratch/out" >&2
    return 1
}
check "a pattern that names no file is caught" rejects \
    "Files: data/hangman.txt matches a file of the tree (0)" \
    "text = text.replace('Files: data/HANGMAN.txt', 'Files: data/hangman.txt')"
check "a licence with no text is caught" rejects \
    "License: LicenseRef-Other, used, has a paragraph with its text" \
    "text = text.replace('License: LicenseRef-SCOWL', 'License: LicenseRef-Other', 1)"
check "a paragraph no stanza uses is caught" rejects \
    "License: LicenseRef-SCOWL, a paragraph, is used by a Files stanza" \
    "text = text.replace('License: LicenseRef-SCOWL', 'License: MIT', 1)"
check "a copyright without its years is caught" rejects \
    "Files: ui/fonts/ComicNeue-Bold.otf ui/fonts/ComicNeue-OFL.txt: every Copyright line begins with its years" \
    "text = text.replace('Copyright: 2014 The Comic', 'Copyright: The Comic')"
check "an empty line inside a licence text is caught" rejects \
    "broken parses as deb822 paragraphs" \
    "text = text.replace('\n .\n', '\n\n', 1)"
check "a field given twice is caught" rejects "broken: line 3: Upstream-Name twice in one paragraph" \
    "text = text.replace('Upstream-Contact:', 'Upstream-Name:', 1)"
check "a licence text that drifts from the tree's is caught" rejects \
    "License: MIT: the text is LICENSE's, from 'Permission is hereby granted' on" \
    "text = text.replace('free of charge', 'for a fee', 1)"
check "a stanza that a later one wholly overrides is caught" rejects \
    "Files: dist/lettergrim.metainfo.xml.in: some file's last matching stanza" \
    "text = text + '\nFiles: dist/*\nCopyright: 2026 The Lettergrim developers\nLicense: MIT\n'"

end_checks
