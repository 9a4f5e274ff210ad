#!/usr/bin/python3
"""A blind player with the keyboard alone, and what Orca says to them.

Run by orca_round.sh with Orca, the game and this script in one X server and one D-Bus
session; the game's folder holds the one word "level". Keys go to the game through the X
server (xdotool), as a person's would; what Orca says is read from its debug output, one
utterance at a time, its echo of the keys left out. At each step the utterances that follow
a key are checked, word for word where the game chose the words, and in Orca's own words as
the running release of Orca says them (RELEASES).
Arguments: Orca's debug file, the game's process id.
"""

import ctypes
import itertools
import os
import re
import subprocess
import sys

import pyatspi
from orca import orca_platform

# No byte code written into the source tree, which the releases' roots mount read-only.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import harness  # noqa: E402
from harness import check, fail, report  # noqa: E402

# What the xdotool commands may take, --sync ones waiting for the focus within: as long as a
# wait begun now.
WAIT_SECONDS = harness.wait_seconds()
WORD = "level"
TAB_LIMIT = 90

orca_log, game_pid = sys.argv[1], int(sys.argv[2])


# --- what Orca says ---------------------------------------------------------------------------

STAMP = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.M)
# An utterance: the text, then the voice in braces, which Orca 51 spreads over lines.
UTTERANCE = re.compile(r"^SPEECH OUTPUT: '(.*?)' ?(?:voice=\S+)?\[?\{.*\}\]?\s*$", re.S)
# What Orca logs just before it echoes a key: the next utterance is that echo. Orca 43 and 48
# present the key themselves; Orca 51 hands it to its typing echo presenter.
KEY_ECHO = re.compile(
    r"^(?:DEFAULT: Presenting keyboard event"
    r"|TYPING ECHO PRESENTER: Echoing .*keyboard event: True)"
)



class Orca:
    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.pending = ""
        self.echo_next = False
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
        entry = STAMP.sub("", entry, count=1)
        if KEY_ECHO.match(entry):
            self.echo_next = True
            return
        found = UTTERANCE.match(entry)
        if found:
            if not self.echo_next:
                self.said.append(found.group(1))
            self.echo_next = False

    def since(self, mark):
        self.read()
        return self.said[mark:]

    def mark(self):
        self.read()
        return len(self.said)


orca = Orca(orca_log)

# Orca's own words and ways, which change between its releases; the game's words are the same
# on every one and are compared word for word. Each entry holds from that release on.
#   button: its name for a push button. stop: what ends a control's utterance.
#   apart: it says "notification" as an utterance of its own before a notification object.
#   title: what it says of the focused title box when the window gets the keyboard.
#   box_after: a message box may be told before an announcement that came before it.
#   description_told: it tells a change of the focused control's description.
#   mnemonic: what it says after a message box's OK button.
#   next_box_role: it names the role of a message box that opens as another closes.
RELEASES = {
    43: dict(button="push button", stop=".", apart=False, title="LETTERGRIM", box_after=False,
             description_told=False, mnemonic=[], next_box_role=True),
    48: dict(button="button", stop=".", apart=True, title="LETTERGRIM", box_after=True,
             description_told=True, mnemonic=[], next_box_role=True),
    51: dict(button="button", stop="", apart=True, title="LETTERGRIM selected", box_after=True,
             description_told=True, mnemonic=["Alt+O"], next_box_role=False),
}
RELEASE = int(orca_platform.version.split(".")[0])
ORCA_WAYS = RELEASES[max(r for r in RELEASES if r <= RELEASE)]
STOP = ORCA_WAYS["stop"]


def button(name):
    return "%s %s%s" % (name, ORCA_WAYS["button"], STOP)


def read_only(name):
    return "%s read only text%s" % (name, STOP)


def text_box(name):
    return "%s text%s" % (name, STOP)


def stopped(text):
    """A text of the game that Orca ends as it ends a control's utterance."""
    return text + STOP


def alert(caption, text, answer):
    """What Orca says of a message box as it opens, up to the button that has the focus."""
    return ["alert " + stopped(caption), text, button(answer)] + ORCA_WAYS["mnemonic"]


def announced(text):
    """The utterances of an announcement. On Qt 6.8 and later the game announces through Qt's
    own announcement, which Orca speaks as it is; before, through a notification object that
    Orca names."""
    if qt_announces:
        return [text]
    return ["notification", text] if ORCA_WAYS["apart"] else ["notification " + text]


def wait_for(what, condition, state=None):
    """Waits as every script test waits; the game's end fails the wait at once."""
    return harness.wait_for(what, condition, state, watch=lambda: game_pid)


class Keypad:
    """Presses a keypad key by its key code through XTest, with no modifier. On the keymap of
    Debian unstable xdotool holds Alt down for KP_Subtract, which Orca then takes for another
    command."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest.XTestFakeKeyEvent.argtypes = [
            ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong
        ]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            fail("cannot open the display for XTest")

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        if not code:
            fail("no key code for " + name)
        for down in (True, False):
            self.xtest.XTestFakeKeyEvent(self.display, code, down, 0)
        self.x11.XSync(self.display, False)


keypad = None


def key(name):
    global keypad
    if name.startswith("KP_"):
        keypad = keypad or Keypad()
        keypad.press(name)
        return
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


def find(said, group, start=0):
    for i in range(start, len(said) - len(group) + 1):
        if said[i : i + len(group)] == group:
            return i
    return -1


def heard_all(name, mark, groups):
    """Waits until Orca has said each group of utterances, each whole; returns all it said up
    to the end of the last."""

    def done():
        said = orca.since(mark)
        ends = [find(said, g) for g in groups]
        if min(ends) < 0:
            return None
        return said[: max(e + len(g) for e, g in zip(ends, groups))]

    said = wait_for("Orca to say %s" % name, done, lambda: str(orca.since(mark)))
    transcript.append((name, said))
    print("%-28s %s" % (name + ":", " | ".join(said)))
    return said


def said_just(name, said, groups, ordered):
    """What a key brought is these groups and nothing else, in this order where ordered."""
    orders = [groups] if ordered else itertools.permutations(groups)
    check(
        any(sum(order, []) == said for order in orders),
        "%s: Orca said %s, not %s%s" % (name, said, groups, "" if ordered else " in any order"),
    )


def press_all(keyname, name, groups, ordered):
    mark = orca.mark()
    key(keyname)
    said = heard_all(name, mark, groups)
    said_just(name, said, groups, ordered)
    return said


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


def names_in(name, said):
    return name and re.search(r"(?:^| )%s(?: |$)" % re.escape(name), said) is not None


def rest_of(focus, mark, then):
    """Waits until Orca, after naming the focus, says then: a word the same as then that a
    control before it ended with does not count."""

    def done():
        said = orca.since(mark)
        if focus not in said:
            return None
        after = said.index(focus) + 1
        if then not in said[after:]:
            return None
        return said[: said.index(then, after) + 1]

    said = wait_for("Orca to say the rest of " + focus, done)
    transcript.append(("the rest of " + focus, said))
    print("%-28s %s" % ("the rest of " + focus + ":", " | ".join(said)))


def tab_to(focus, keyname="Tab", limit=TAB_LIMIT, then=None):
    """Presses Tab (or the key given) until Orca names the focus, each time waiting until Orca
    has told of the control that then has the focus; then, when given, waits for the last
    utterance Orca says of that control, so that none of it falls into the next step. Returns
    the mark taken before the last key."""
    for _ in range(limit):
        mark = orca.mark()
        key(keyname)

        def told():
            names = focused_names()
            said = orca.since(mark)
            # Orca 48 may read a label's text before the control's own name.
            return [s for s in said if any(names_in(n, s) for n in names)]

        said = wait_for(
            "Orca to tell of the focus after %s" % keyname,
            told,
            lambda: "the focus is on %r; Orca said %s" % (focused_names(), orca.since(mark)),
        )
        if said[0] == focus:
            if then:
                rest_of(focus, mark, then)
            return mark
    fail("%d presses of %s never reached %r" % (limit, keyname, focus))


def left(n):
    return "No guesses left." if n == 0 else "%d guess%s left." % (n, "" if n == 1 else "es")


def board(guessed):
    return " ".join(c.upper() if c in guessed else "blank" for c in WORD)


# --- the game's window has the keyboard -------------------------------------------------------

frame = wait_for("the game's window on the accessibility bus", game_frame)
qt_version = tuple(int(n) for n in frame.get_application().get_toolkit_version().split(".")[:2])
qt_announces = qt_version >= (6, 8)
print("Orca %s, Qt %s" % (orca_platform.version, frame.get_application().get_toolkit_version()))
window = wait_for(
    "the game's window",
    lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--pid", str(game_pid), "--name", "^Lettergrim$"],
        capture_output=True,
        text=True,
    ).stdout.split(),
)[0]
subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=WAIT_SECONDS)
# From Orca's start: the window may have had the keyboard, and Orca told it, before the focus.
heard("the window", 0, is_(ORCA_WAYS["title"]))


def starts(prefix):
    return lambda said: said.startswith(prefix)


def first_is(name, said, expected):
    """What a key brought begins with the expected utterances, and nothing before them."""
    check(said[: len(expected)] == expected, "%s: Orca said %s, not first %s" % (name, said, expected))


def refocus():
    """Gives the window the keyboard back after a message box, as a window manager would."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True, timeout=WAIT_SECONDS)


def box_text(name):
    for child in frame:
        if child is not None and child.name == name:
            return child.queryText().getText(0, -1)
    return None


OK = [button("OK")] + ORCA_WAYS["mnemonic"]

# --- About, opened and closed with the keyboard -----------------------------------------------

ABOUT_SHOWN = "About is shown over the window. Tab to it to read it; Space closes it."
tab_to(button("About"), "shift+Tab")
# Orca 48 and later also tell, before or after, that the About button is covered now.
covered = [["under about panel, unavailable"]] if ORCA_WAYS["description_told"] else []
press_all("space", "About: Space", [announced(ABOUT_SHOWN)] + covered, ordered=not covered)
said = press("Tab", "About: Tab", is_("About:"))
check(said == [read_only("about panel"), "About:"], "the About panel: %s" % said)
press_all("Return", "about panel: Return", [announced("About is closed.")], ordered=True)

# --- a covered letter between rounds ----------------------------------------------------------

UNDER_BEGIN = stopped("under Begin, unavailable")
mark = orca.mark()
tab_to(button("letter Q"), "Tab")
said = heard("letter Q under Begin", mark, is_(UNDER_BEGIN))
check(said[-2:] == [button("letter Q"), UNDER_BEGIN], "letter Q: %s" % said)

# --- Begin ------------------------------------------------------------------------------------

ROUND = "A new round: 5 letters, 10 guesses left."
tab_to(button("Begin"), "Tab")
press_all("space", "Begin: Space", [announced(ROUND)], ordered=True)

# --- the board on demand: flat review of the spots' line ---------------------------------------


def review_board(letters):
    """Flat review of the spots' line: the word's blanks alone, on every release, whatever
    spots an earlier round's word used."""
    tab_to(read_only("spot 1"), "Tab", then=stopped("blank"))
    said = press("KP_Up", "review: the line", lambda s: "blank" in s)
    first_is("the board reviewed", said, [" ".join(["blank"] * letters)])
    press("KP_Subtract", "review: off", is_("Leaving flat review."))


def next_word(word):
    """The one word the game's folder offers from the next round on."""
    with open(os.path.join(os.path.dirname(orca_log), "HANGMAN.txt"), "w", newline="") as f:
        f.write("1\r\n%s\r\n" % word)


review_board(5)

# --- a won round: E, the clock, L, V ----------------------------------------------------------


def guess(letter, announcement, then=()):
    """Guesses a letter; what Orca says is the announcement, then whatever message box it
    brings, which Orca 48 and later may tell first."""
    tab_to(button("letter %s" % letter), "Tab")
    return press_all(
        "space", letter + ": Space", [announced(announcement)] + list(then),
        ordered=not (then and ORCA_WAYS["box_after"]),
    )


guess("E", "Hit: E. Board: blank E blank E blank. 10 guesses left.")

# From the Tab that reached the box: on the way, the guesses left box says its own number.
mark = tab_to(read_only("Time:"), "Tab")
seconds = int(box_text("Time in seconds:"))
wait_for("three seconds on the clock", lambda: int(box_text("Time in seconds:")) >= seconds + 3)
# Coming to the box may read its value once; the seconds after that are not spoken.
values = [int(s.rstrip(".")) for s in orca.since(mark) if re.fullmatch(r"\d+\.?", s)]
check(all(v <= seconds + 1 for v in values), "the clock's box spoke: %s" % orca.since(mark))
print("%-28s %s" % ("the clock, 3 s:", " | ".join(orca.since(mark))))

guess("L", "Hit: L. Board: L E blank E L. 10 guesses left.")
guess("V", "Hit: V. Board: L E V E L. 10 guesses left.", [alert("Information", "You won!", "OK")])
mark = orca.mark()
key("Return")
said = heard_all("You won!: Return", mark, [OK])
NEXT_BOX = ("alert " if ORCA_WAYS["next_box_role"] else "") + stopped("Information")
first_is("the first record's box", said, [NEXT_BOX])
RECORD_1 = announced(
    "New record, fastest time: Top time holds %s tenths of a second. "
    "Type your name into the red box Holder of the top time."
    % box_text("Top time in tenths of a second:")
)
mark = orca.mark()
key("Return")
said = heard_all("record 1: Return", mark, [RECORD_1, OK])
if not ORCA_WAYS["box_after"]:
    first_is("the first record", said, RECORD_1)
press_all(
    "Return",
    "record 2: Return",
    [
        announced(
            "New record, highest guesses left: Top guesses left holds 10. "
            "Type your name into the red box Holder of the top guesses left."
        ),
        announced("You won the round."),
    ],
    ordered=True,
)
refocus()

# --- a name typed into the red box ------------------------------------------------------------

mark = orca.mark()
tab_to(text_box("Holder of the top time"), "Tab")
said = heard("the red box", mark, is_(stopped("new record: type your name here")))
type_text("Ann")
wait_for("the name in the red box", lambda: box_text("Holder of the top time") == "Ann")

# --- a lost round -----------------------------------------------------------------------------

tab_to(button("Begin"), "Tab")
press_all("space", "Begin again: Space", [announced(ROUND)], ordered=True)
for n, letter in enumerate("ABCDFGHIJ", start=1):
    guess(letter, "Miss: %s. Board: blank blank blank blank blank. %s" % (letter, left(10 - n)))
# The lost round's box, whose words are checked by the other rounds, opens on OK.
LAST_MISS = announced("Miss: K. Board: blank blank blank blank blank. No guesses left.")
tab_to(button("letter K"), "Tab")
mark = orca.mark()
key("space")
said = heard_all("K: Space", mark, [LAST_MISS, OK])
if not ORCA_WAYS["box_after"]:
    first_is("the guess K", said, LAST_MISS)
press("Return", "You lost: Return", starts(announced("You lost the round.")[-1]))
refocus()

# --- a round given up, of a longer word -------------------------------------------------------

next_word("crocodile")
tab_to(button("Begin"), "Tab")
press_all("space", "Begin a third: Space",
          [announced("A new round: 9 letters, 10 guesses left.")], ordered=True)
review_board(9)
tab_to(button("Give up"), "Tab")
# The box opens on Yes, which Orca names after the question.
yes = [button("Yes")] + (["Alt+Y"] if ORCA_WAYS["mnemonic"] else [])
press_all("space", "Give up: Space",
          [["alert " + stopped("Warning"), "Are you sure you want to give up?"] + yes], ordered=True)
press_all("space", "Yes: Space", [announced("You gave up the round.")], ordered=True)
refocus()

# --- a shorter word after a longer one: the spots it used leave the review again --------------

next_word("level")
tab_to(button("Begin"), "Tab")
press_all("space", "Begin a fourth: Space", [announced(ROUND)], ordered=True)
review_board(5)
# An unused spot still takes the focus: Orca names it and reads nothing more of it. Spot 5 is
# heard to its end first, so that none of it comes after the Tab into spot 6.
tab_to(read_only("spot 5"), "Tab", then=stopped("blank"))
mark = tab_to(read_only("spot 6"), "Tab", limit=1)
tab_to(read_only("Score:"), "Tab", limit=1)
first_is("an unused spot", orca.since(mark), [read_only("spot 6"), read_only("Score:")])

report("all checks passed")
