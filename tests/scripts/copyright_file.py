#!/usr/bin/env python3
"""Checks a machine-readable copyright file (Debian's copyright format 1.0) against the tree.

Usage: copyright_file.py SOURCE_DIR [FILE]   (FILE defaults to SOURCE_DIR/COPYRIGHT.dep5)

Prints "ok: ..." or "FAILED: ..." for each check and exits 1 if any failed. A package copies
the file as its debian/copyright, so it must parse as deb822 and name every file of the tree.
"""

import os
import re
import subprocess
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
HEADER_FIELDS = {"Format", "Upstream-Name", "Upstream-Contact", "Source", "Disclaimer",
                 "Comment", "License", "Copyright"}
FILES_FIELDS = {"Files", "Copyright", "License", "Comment"}
LICENSE_FIELDS = {"License", "Comment"}
FIELD = re.compile(r"([!-9;-~][!-9;-~]*):(.*)")

# Where each licence's full text lives in the tree (or on a Debian system), and the line it
# starts at there: the paragraph must hold that text, so the two cannot drift apart.
TEXTS = {
    "MIT": ("LICENSE", "Permission is hereby granted"),
    "OFL-1.1": ("ui/fonts/ComicNeue-OFL.txt", "-----"),
    "Apache-2.0": ("ui/fonts/Roboto-LICENSE-Apache-2.0.txt", "Apache License"),
    "LicenseRef-SCOWL": ("data/HANGMAN-copyright.txt", "SCOWL (Spell"),
    "CC0-1.0": ("/usr/share/common-licenses/CC0-1.0", "Creative Commons"),
}

failures = 0


def report(ok, what):
    global failures
    if ok:
        print(f"ok: {what}")
    else:
        print(f"FAILED: {what}")
        failures += 1
    return ok


def parse(text):
    """deb822 paragraphs as lists of (field, first line, continuation lines); errors as text."""
    paragraphs, errors, current = [], [], []
    for number, line in enumerate(text.split("\n"), 1):
        if line.strip() == "":
            if current:
                paragraphs.append(current)
                current = []
            continue
        if line[0] in " \t":
            if not current:
                errors.append(f"line {number}: a continuation line with no field before it")
            else:
                current[-1][2].append(line)
            continue
        match = FIELD.fullmatch(line)
        if not match or line.startswith(("-", "#")):
            errors.append(f"line {number}: not a field: {line[:60]!r}")
            continue
        name = match.group(1)
        if any(field[0].lower() == name.lower() for field in current):
            errors.append(f"line {number}: {name} twice in one paragraph")
        current.append((name, match.group(2).strip(), []))
    if current:
        paragraphs.append(current)
    return paragraphs, errors


def text_of(continuations):
    """A field's continuation lines as text: the leading blank gone, " ." an empty line."""
    lines = []
    for line in continuations:
        body = line[1:]
        lines.append("" if body.strip() == "." else body.rstrip())
    return lines


def trimmed(lines):
    lines = [line.rstrip() for line in lines]
    while lines and not lines[0]:
        lines.pop(0)
    while lines and not lines[-1]:
        lines.pop()
    return lines


def pattern_regex(pattern):
    # "*" and "?" match any character, "/" too; a backslash quotes "*", "?" or itself.
    out, i = [], 0
    while i < len(pattern):
        c = pattern[i]
        if c == "\\" and i + 1 < len(pattern) and pattern[i + 1] in "*?\\":
            out.append(re.escape(pattern[i + 1]))
            i += 2
            continue
        out.append(".*" if c == "*" else "." if c == "?" else re.escape(c))
        i += 1
    return re.compile("".join(out), re.DOTALL)


def tree_files(root):
    try:
        listed = subprocess.run(["git", "-c", f"safe.directory={root}", "-C", root, "ls-files",
                                 "-z"], check=True, capture_output=True).stdout
        return [name for name in listed.decode().split("\0") if name]
    except (OSError, subprocess.CalledProcessError):
        pass
    # A release tarball: every file but the build folders made inside it.
    found = []
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        if relative == ".":
            dirs[:] = [d for d in dirs if not d.startswith("build") and d != ".git"]
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        found += [os.path.normpath(os.path.join(relative, name)) for name in files]
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    path = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "COPYRIGHT.dep5")
    with open(path, encoding="utf-8") as file:
        text = file.read()
    paragraphs, errors = parse(text)
    for error in errors:
        report(False, f"{os.path.basename(path)}: {error}")
    if not report(not errors and len(paragraphs) > 1, f"{os.path.basename(path)} parses as deb822 paragraphs"):
        return

    fields = [{name: (first, rest) for name, first, rest in p} for p in paragraphs]
    header, rest = fields[0], fields[1:]
    report(header.get("Format", ("",))[0] == FORMAT, f"the header's Format is {FORMAT}")
    report(header.get("Upstream-Name", ("",))[0] == "Lettergrim", "Upstream-Name: Lettergrim")
    report(bool(header.get("Source", ("",))[0]), "the header names the Source")
    report(set(header) <= HEADER_FIELDS, f"the header's fields are the format's: {sorted(header)}")

    stanzas = [p for p in rest if "Files" in p]
    standalone = [p for p in rest if "Files" not in p]
    used = []
    for stanza in stanzas:
        files = stanza["Files"][0]
        report(set(stanza) <= FILES_FIELDS and {"Copyright", "License"} <= set(stanza),
               f"Files: {files}: Files, Copyright, License and at most a Comment")
        copyright_lines = [stanza.get("Copyright", ("", []))[0]]
        copyright_lines += [line.strip() for line in stanza.get("Copyright", ("", []))[1]]
        report(all(re.match(r"(19|20)\d\d\b", line) for line in copyright_lines),
               f"Files: {files}: every Copyright line begins with its years")
        name, licence_text = stanza.get("License", ("", []))
        report(re.fullmatch(r"[A-Za-z0-9.+-]+", name) is not None and not licence_text,
               f"Files: {files}: the License is one short name ({name}), its text in a paragraph")
        used.append(name)

    defined = {}
    for paragraph in standalone:
        name, body = paragraph.get("License", ("", []))
        report(set(paragraph) <= LICENSE_FIELDS and bool(body),
               f"License: {name}: a paragraph of License with its text and at most a Comment")
        report(name not in defined, f"License: {name}: one paragraph for it")
        defined[name] = trimmed(text_of(body))
    for name in sorted(set(used)):
        report(name in defined, f"License: {name}, used, has a paragraph with its text")
    for name in sorted(defined):
        report(name in used, f"License: {name}, a paragraph, is used by a Files stanza")

    for name, lines in sorted(defined.items()):
        if name not in TEXTS:
            report(False, f"License: {name}: the test knows where its text lives")
            continue
        source, start = TEXTS[name]
        source_path = source if source.startswith("/") else os.path.join(root, source)
        if not os.path.exists(source_path):
            # Only Debian's base-files ships CC0's text; elsewhere it cannot be compared.
            what = f"License: {name}: the text against {source}: missing base-files"
            if os.environ.get("CI") == "true":
                report(False, what)
            else:
                print(f"SKIPPED: {what}")
            continue
        with open(source_path, encoding="utf-8") as file:
            theirs = file.read().split("\n")
        begin = next((i for i, line in enumerate(theirs) if line.strip().startswith(start)), 0)
        report(lines == trimmed(theirs[begin:]),
               f"License: {name}: the text is {source}'s, from {start!r} on")

    # Each file's stanza is the last whose patterns match it, as the format says.
    tracked = tree_files(root)
    regexes = [[(p, pattern_regex(p)) for p in s["Files"][0].split()] for s in stanzas]
    owner = {}
    for number, patterns in enumerate(regexes):
        for pattern, regex in patterns:
            matched = [f for f in tracked if regex.fullmatch(f)]
            report(bool(matched), f"Files: {pattern} matches a file of the tree ({len(matched)})")
            for name in matched:
                owner[name] = number
    unmatched = [name for name in tracked if name not in owner]
    report(not unmatched, f"every one of the {len(tracked)} files is in a Files stanza"
           + (f" (not: {', '.join(unmatched[:5])})" if unmatched else ""))
    for number, stanza in enumerate(stanzas):
        report(number in owner.values(),
               f"Files: {stanza['Files'][0]}: some file's last matching stanza")

    # The licences of the game as a whole, as COPYING and the metainfo give them.
    with open(os.path.join(root, "COPYING"), encoding="utf-8") as file:
        whole = re.search(r"^The game as a whole: (.*) \(SPDX expression\)", file.read(), re.M)
    game = set(whole.group(1).split(" AND ")) if whole else set()
    report(game == set(used) - {"CC0-1.0"},
           f"the licences COPYING gives the game, {sorted(game)}, are the stanzas' but CC0-1.0")


if __name__ == "__main__":
    main()
    sys.exit(1 if failures else 0)
