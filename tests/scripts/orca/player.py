#!/usr/bin/python3
"""A blind player with the keyboard alone, and what Orca says to them.

Run by orca_round.sh with Orca, the game and this script in one X server and one D-Bus
session; the game's folder holds the one word "level". Keys go to the game through the X
server (xdotool), as a person's would; what Orca says is read from its debug output, one
utterance at a time, its echo of the keys left out. At each step the utterances that follow
a key are checked, word for word where the game chose the words.
Arguments: Orca's debug file, the game's process id.
"""

import os
import re
import subprocess
import sys
import time

import pyatspi

WAIT_SECONDS = 30
WORD = "level"
TAB_LIMIT = 90

orca_log, game_pid = sys.argv[1], int(sys.argv[2])
failures = []


def fail(message):
    raise SystemExit("FAILED: " + message)


def check(condition, message):
    if not condition:
        failures.append(message)
        print("  not so: " + message, file=sys.stderr)
    return condition


# --- what Orca says ---------------------------------------------------------------------------

STAMP = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.M)
# An utterance: the text, then the voice in braces. A key's echo has a blank before the brace.
UTTERANCE = re.compile(r"^SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\[?\{[^\n]*\}\]?\s*$", re.S)


class Orca:
    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.pending = ""
        self.said = []

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return
        # Only whole lines; an entry is whole once the next one has begun.
        cut = data.rfind(b"\n") + 1
        self.offset += cut
        self.pending += data[:cut].decode("utf-8", "replace")
        starts = [m.start() for m in STAMP.finditer(self.pending)]
        for begin, end in zip(starts, starts[1:]):
            self.take(self.pending[begin:end])
        if starts:
            last = self.pending[starts[-1]:]
            # A whole utterance needs no successor to be known whole.
            if UTTERANCE.match(STAMP.sub("", last, count=1)):
                self.take(last)
                self.pending = ""
            else:
                self.pending = last

    def take(self, entry):
        found = UTTERANCE.match(STAMP.sub("", entry, count=1))
        if found:
            self.said.append(found.group(1))

    def since(self, mark):
        self.read()
        return self.said[mark:]

    def mark(self):
        self.read()
        return len(self.said)


orca = Orca(orca_log)


def alive():
    return os.path.exists("/proc/%d" % game_pid)


def wait_for(what, condition, state=None, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + (": " + state() if state else ""))
        if not alive():
            fail("the game ended while waiting for " + what)
        time.sleep(0.02)


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True, timeout=WAIT_SECONDS)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "50", text], check=True, timeout=WAIT_SECONDS)


transcript = []


def heard(name, mark, until):
    """Waits until an utterance since mark satisfies until; returns those up to it."""

    def done():
        said = orca.since(mark)
        for i, text in enumerate(said):
            if until(text):
                return said[: i + 1]
        return None

    said = wait_for("Orca to say %s" % name, done)
    transcript.append((name, said))
    print("%-28s %s" % (name + ":", " | ".join(said)))
    return said


def press(keyname, name, until):
    mark = orca.mark()
    key(keyname)
    return heard(name, mark, until)


def is_(text):
    return lambda said: said == text


def game_frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == game_pid:
            for frame in app:
                if frame is not None and frame.name == "Lettergrim":
                    return frame
    return None


def focused_names():
    """The names that Orca may give the control that has the focus now: its own and those of
    the boxes that label it."""
    try:
        for child in frame:
            if child is not None and child.getState().contains(pyatspi.STATE_FOCUSED):
                labels = [
                    relation.getTarget(i)
                    for relation in child.getRelationSet()
                    if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                    for i in range(relation.getNTargets())
                ]
                return [child.name] + [label.queryText().getText(0, -1) for label in labels]
    except Exception:  # the tree changes while boxes open and close
        return []
    return []


def tab_to(focus, keyname="Tab", limit=TAB_LIMIT, then=None):
    """Presses Tab (or the key given) until Orca names the focus, each time waiting until Orca
    has told of the control that then has the focus; then, when given, waits for the last
    utterance Orca says of that control, so that none of it falls into the next step."""
    for _ in range(limit):
        mark = orca.mark()
        key(keyname)

        def told():
            names = focused_names()
            said = orca.since(mark)
            return [s for s in said if any(s == n or s.startswith(n + " ") for n in names)]

        said = wait_for(
            "Orca to tell of the focus after %s" % keyname,
            told,
            lambda: "the focus is on %r; Orca said %s" % (focused_names(), orca.since(mark)),
        )
        if said[0] == focus:
            if then:
                heard("the rest of " + focus, mark, is_(then))
            return
    fail("%d presses of %s never reached %r" % (limit, keyname, focus))


def left(n):
    return "No guesses left." if n == 0 else "%d guess%s left." % (n, "" if n == 1 else "es")


def board(guessed):
    return " ".join(c.upper() if c in guessed else "blank" for c in WORD)


# --- the game's window has the keyboard -------------------------------------------------------

frame = wait_for("the game's window on the accessibility bus", game_frame)
window = wait_for(
    "the game's window",
    lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(game_pid), "--name", "^Lettergrim$"],
        capture_output=True,
        text=True,
    ).stdout.split(),
)[0]
start = orca.mark()
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=WAIT_SECONDS)
heard("the window", start, lambda s: s == "LETTERGRIM")


def starts(prefix):
    return lambda said: said.startswith(prefix)


def first_is(name, said, expected):
    """What a key brought is the expected utterance, and nothing before it."""
    check(said and said[0] == expected, "%s: Orca said %s, not first %r" % (name, said, expected))


def announced(text):
    return "notification " + text


def refocus():
    """Gives the window the keyboard back after a message box, as a window manager would."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=WAIT_SECONDS)


def box_text(name):
    for child in frame:
        if child is not None and child.name == name:
            return child.queryText().getText(0, -1)
    return None


# --- About, opened and closed with the keyboard -----------------------------------------------

ABOUT_SHOWN = "About is shown over the window. Tab to it to read it; Space closes it."
tab_to("About push button.", "shift+Tab")
said = press("space", "About: Space", is_(announced(ABOUT_SHOWN)))
first_is("About", said, announced(ABOUT_SHOWN))
said = press("Tab", "About: Tab", is_("About:"))
check(said == ["about panel read only text.", "About:"], "the About panel: %s" % said)
said = press("Return", "about panel: Return", is_(announced("About is closed.")))
first_is("the About panel closed", said, announced("About is closed."))

# --- a covered letter between rounds ----------------------------------------------------------

mark = orca.mark()
tab_to("letter Q push button.", "Tab")
said = heard("letter Q under Begin", mark, is_("under Begin, unavailable."))
check(said[-2:] == ["letter Q push button.", "under Begin, unavailable."], "letter Q: %s" % said)

# --- Begin ------------------------------------------------------------------------------------

ROUND = "A new round: 5 letters, 10 guesses left."
tab_to("Begin push button.", "Tab")
said = press("space", "Begin: Space", is_(announced(ROUND)))
first_is("Begin", said, announced(ROUND))

# --- the board on demand: flat review of the spots' line ---------------------------------------

tab_to("spot 1 read only text.", "Tab", then="blank.")
said = press("KP_Up", "review: the line", lambda s: "blank" in s)
first_is("the board reviewed", said, "blank blank blank blank blank")
press("KP_Subtract", "review: off", is_("Leaving flat review."))

# --- a won round: E, the clock, L, V ----------------------------------------------------------


def guess(letter, announcement):
    tab_to("letter %s push button." % letter, "Tab")
    said = press("space", letter + ": Space", is_(announced(announcement)))
    first_is("the guess " + letter, said, announced(announcement))
    return said


guess("E", "Hit: E. Board: blank E blank E blank. 10 guesses left.")

mark = orca.mark()
tab_to("Time: read only text.", "Tab")
seconds = int(box_text("Time in seconds:"))
wait_for("three seconds on the clock", lambda: int(box_text("Time in seconds:")) >= seconds + 3)
# Coming to the box may read its value once; the seconds after that are not spoken.
values = [int(s.rstrip(".")) for s in orca.since(mark) if re.fullmatch(r"\d+\.?", s)]
check(all(v <= seconds + 1 for v in values), "the clock's box spoke: %s" % orca.since(mark))
print("%-28s %s" % ("the clock, 3 s:", " | ".join(orca.since(mark))))

guess("L", "Hit: L. Board: L E blank E L. 10 guesses left.")
mark = orca.mark()
guess("V", "Hit: V. Board: L E V E L. 10 guesses left.")
said = heard("the win's box", mark, is_("OK push button."))
check(said[-3:] == ["alert Information.", "You won!", "OK push button."], "the win: %s" % said)
said = press("Return", "You won!: Return", is_("OK push button."))
first_is("the first record's box", said, "alert Information.")
said = press("Return", "record 1: Return", is_("OK push button."))
first_is(
    "the first record",
    said,
    announced(
        "New record, fastest time: Top time holds %s tenths of a second. "
        "Type your name into the red box Holder of the top time."
        % box_text("Top time in tenths of a second:")
    ),
)
said = press("Return", "record 2: Return", starts(announced("You won the round.")))
check(
    said
    == [
        announced(
            "New record, highest guesses left: Top guesses left holds 10. "
            "Type your name into the red box Holder of the top guesses left."
        ),
        announced("You won the round."),
    ],
    "the second record and the win: %s" % said,
)
refocus()

# --- a name typed into the red box ------------------------------------------------------------

mark = orca.mark()
tab_to("Holder of the top time text.", "Tab")
said = heard("the red box", mark, is_("new record: type your name here."))
type_text("Ann")
wait_for("the name in the red box", lambda: box_text("Holder of the top time") == "Ann")

# --- a lost round -----------------------------------------------------------------------------

tab_to("Begin push button.", "Tab")
said = press("space", "Begin again: Space", is_(announced(ROUND)))
first_is("Begin again", said, announced(ROUND))
for n, letter in enumerate("ABCDFGHIJK", start=1):
    guess(letter, "Miss: %s. Board: blank blank blank blank blank. %s" % (letter, left(10 - n)))
said = press("Return", "You lost: Return", starts(announced("You lost the round.")))
refocus()

# --- a round given up -------------------------------------------------------------------------

tab_to("Begin push button.", "Tab")
press("space", "Begin a third: Space", is_(announced(ROUND)))
tab_to("Give up push button.", "Tab")
# The box opens on Yes, which Orca names after the question.
said = press("space", "Give up: Space", is_("Yes push button."))
check(
    said[-3:] == ["alert Warning.", "Are you sure you want to give up?", "Yes push button."],
    "the Give up box: %s" % said,
)
said = press("space", "Yes: Space", is_(announced("You gave up the round.")))
first_is("Give up", said, announced("You gave up the round."))

if failures:
    fail("%d checks: %s" % (len(failures), "; ".join(failures)))
print("all checks passed")
