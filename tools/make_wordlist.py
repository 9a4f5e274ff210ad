#!/usr/bin/env python3
"""Builds the shipped word list data/HANGMAN.txt.

Source: Debian's wamerican-small (/usr/share/dict/american-english-small, SCOWL size 35),
narrowed to the common words by Debian's scowl package: only words that SCOWL puts at size
20 or below (/usr/share/dict/scowl/{english,american}-words.{10,20}) are kept.

Rules: 4 to 12 letters, a to z only; an entry with a capital (a proper name) or an
apostrophe is dropped; a regular inflection (-s, -es, -ies, -ed, -ing) of a word of at least
four letters in wamerican-small is dropped in favour of its stem; no word from
tools/wordlist_blocklist.txt. Output: the count, then the words sorted, one a line, CR LF.

Run tools/make_wordlist.py --help for the command line.
"""

import argparse
import os
import re
import sys
from pathlib import Path

WAMERICAN_SMALL = Path("/usr/share/dict/american-english-small")
SCOWL_DIR = Path("/usr/share/dict/scowl")
SCOWL_LISTS = [f"{variant}-words.{size}" for variant in ("english", "american") for size in (10, 20)]
BLOCKLIST = Path(__file__).resolve().parent / "wordlist_blocklist.txt"
DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "data" / "HANGMAN.txt"

WORD = re.compile(r"[a-z]{4,12}")
MIN_STEM = 4


def read_lines(path):
    try:
        return path.read_text(encoding="utf-8").splitlines()
    except OSError as error:
        sys.exit(f"make_wordlist: cannot read {path}: {error.strerror} "
                 "(scripts/deps.sh installs wamerican-small and scowl)")


def stems(word):
    """Possible stems of a regular inflection of word."""
    found = []
    if word.endswith("ies") or word.endswith("ied"):
        found.append(word[:-3] + "y")
    if word.endswith("es") and re.search(r"(s|x|z|ch|sh|o)es$", word):
        found.append(word[:-2])
    if word.endswith("s") and not re.search(r"(ss|us|is)$", word):
        found.append(word[:-1])
    if word.endswith("ed"):
        found.append(word[:-2])
        if not word.endswith("eed"):
            found.append(word[:-1])
        if len(word) > 4 and word[-3] == word[-4]:
            found.append(word[:-3])
    if word.endswith("ing"):
        found += [word[:-3], word[:-3] + "e"]
        if len(word) > 5 and word[-4] == word[-5]:
            found.append(word[:-4])
    return [s for s in found if len(s) >= MIN_STEM]


def parse_arguments():
    parser = argparse.ArgumentParser(
        description="Builds the word list HANGMAN.txt from Debian's wamerican-small and scowl.")
    parser.add_argument("-o", "--output", type=Path, default=DEFAULT_OUTPUT,
                        help="where to write the list (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail if the output file differs from a fresh list")
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    output = arguments.output

    # Only all-lower-case entries: a capital marks a proper name.
    dictionary = {w for w in read_lines(WAMERICAN_SMALL) if re.fullmatch(r"[a-z]+", w)}
    common = set()
    for name in SCOWL_LISTS:
        common.update(read_lines(SCOWL_DIR / name))
    blocked = {line.strip() for line in read_lines(BLOCKLIST)
               if line.strip() and not line.startswith("#")}

    words = sorted(
        w for w in dictionary & common
        if WORD.fullmatch(w)
        and w not in blocked
        and not any(s in dictionary for s in stems(w)))

    lines = [str(len(words))] + words
    content = "".join(line + "\r\n" for line in lines).encode("ascii")
    if arguments.check:
        try:
            same = output.read_bytes() == content
        except OSError as error:
            sys.exit(f"make_wordlist: cannot read {output}: {error.strerror}")
        if not same:
            sys.exit(f"make_wordlist: {output} is not what the sources give; run without --check")
        print(f"{output}: up to date, {len(words)} words")
        return
    temporary = output.with_name(output.name + ".tmp")
    with open(temporary, "wb") as out:
        out.write(content)
    os.replace(temporary, output)
    print(f"{output}: {len(words)} words")


if __name__ == "__main__":
    main()
