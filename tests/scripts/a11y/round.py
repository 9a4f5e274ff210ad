#!/usr/bin/python3
"""Plays Lettergrim through AT-SPI alone and checks what a screen reader is told.

Run by a11y_round.sh inside its own D-Bus session and Xvfb, with the game started in a
folder whose word list holds the one word "level". Walks the window's tree, lets another X
window take the focus and give it back, wins a round, loses one, gives one up, then opens the
About panel; every announcement is checked as an event against the text this script expects
from its own model of the round. A game on Qt 6.8 or later announces with AT-SPI's own
announcement signal, sent from its window; on an older Qt each announcement is a notification
object that shows, and is named with the text.
Arguments: a file to create once this script listens, and the file the game's process id is
then written to.
"""

import os
import subprocess
import sys

import pyatspi
from gi.repository import Gio, GLib

# No byte code written into the source tree, which the releases' roots mount read-only.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import harness  # noqa: E402
from harness import check, fail, report  # noqa: E402

WORD = "level"

listening_file, pid_file = sys.argv[1], sys.argv[2]
game_pid = None
shown_notifications = []
announcement_signals = []
answer_events = []


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, condition):
    """Waits as every script test waits, with the bus's events taken in before each try. A query
    may fail while the tree changes under it, as boxes open and close: that try counts as not
    yet. Once the game runs, its end fails the wait at once."""
    return harness.wait_for(what, condition, pump=pump, tolerate=Exception, watch=lambda: game_pid)


# --- events -----------------------------------------------------------------------------------


def on_showing(event):
    try:
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            shown_notifications.append(event.source.name)
    except Exception:
        pass


def on_announcement(event):
    try:
        source = (event.source.getRole(), event.source.name)
    except Exception:
        source = None
    announcement_signals.append((event.any_data, event.detail1, source))


board_events = []


def on_text_changed(event):
    try:
        if event.source.name == "answer":
            answer_events.append((event.type, event.any_data))
        elif event.source.name.startswith("spot "):
            board_events.append(event.any_data)
    except Exception:
        pass


focus_order = []


def on_focus_or_caret(event):
    try:
        focus_order.append((event.type.split(":")[0] + ":" + event.type.split(":")[1], event.source.name))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")
pyatspi.Registry.registerEventListener(
    on_focus_or_caret, "focus:", "object:text-caret-moved", "object:text-selection-changed"
)
pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")


# A description that changes is told as it changes; a reader need not ask again to learn it.
descriptions_told = []


def on_description_changed(event):
    try:
        descriptions_told.append((event.source.name, event.source.description))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(
    on_description_changed, "object:property-change:accessible-description"
)


def registered_events():
    """The events the registry knows listeners for, as the game will ask for them."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync(
        "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None, 0, -1, None
    )
    flags = Gio.DBusConnectionFlags
    flags = flags.AUTHENTICATION_CLIENT | flags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(reply.unpack()[0], flags, None, None)
    try:
        reply = bus.call_sync(
            "org.a11y.atspi.Registry",
            "/org/a11y/atspi/registry",
            "org.a11y.atspi.Registry",
            "GetRegisteredEvents",
            None,
            None,
            0,
            -1,
            None,
        )
    finally:
        bus.close_sync(None)
    return {name.lower().rstrip(":") for _, name in reply.unpack()[0]}


# The toolkit asks the registry once which events anyone listens for, and only then subscribes
# to hear of new listeners: one registered in between is never told of. So the game starts only
# once the registry knows all of this script's listeners, as it knows a screen reader's.
LISTENED = {
    "focus",
    "object:propertychange:accessibledescription",
    "object:textcaretmoved",
    "object:textselectionchanged",
    "object:statechanged:showing",
    "object:textchanged",
    "object:announcement",
}
wait_for("the registry to know the listeners", lambda: LISTENED <= registered_events())
with open(listening_file, "w"):
    pass


def game_started():
    with open(pid_file) as f:
        return int(f.read())


game_pid = wait_for("the game to start", game_started)


heard = 0
ASSERTIVE = 2  # AtspiLive


def expect_announcement(text, what):
    """Takes the next announcement not yet checked, waiting for it, and checks it word for word."""
    global heard
    wait_for("the announcement after " + what, lambda: len(announcements) > heard)
    said = announcements[heard]
    if SIGNALLED:
        said, politeness, source = said
        check(
            politeness == ASSERTIVE,
            "the announcement after %s has politeness %r, not assertive" % (what, politeness),
        )
        check(
            source == (pyatspi.ROLE_FRAME, "Lettergrim"),
            "the announcement after %s comes from %s, not the window" % (what, source),
        )
    heard += 1
    check(said == text, "after %s the announcement is %r, not %r" % (what, said, text))


# --- the tree ---------------------------------------------------------------------------------


def find_frame():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != game_pid:
            continue
        for window in app:
            if window is not None and window.name == "Lettergrim":
                return app, window
    return None


app, frame = wait_for("the game's window on the accessibility bus", find_frame)
# The toolkit's version, as the application tells it; the game is built on the Qt it runs on.
qt_version = tuple(int(part) for part in app.get_toolkit_version().split(".")[:2])
check(app.get_toolkit_name() == "Qt", "the toolkit is %r" % app.get_toolkit_name())
SIGNALLED = qt_version >= (6, 8)
announcements, unused = (
    (announcement_signals, shown_notifications)
    if SIGNALLED
    else (shown_notifications, announcement_signals)
)
print("Qt %d.%d: announcements as %s" % (*qt_version, "signals" if SIGNALLED else "notifications"))


def controls():
    return {child.name: child for child in frame if child is not None}


def states(obj):
    return set(obj.getState().getStates())


def showing(obj):
    return pyatspi.STATE_SHOWING in states(obj)


def press(obj, action="Press"):
    actions = obj.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == action:
            actions.doAction(i)
            return
    fail("%r has no action %r" % (obj.name, action))


def value(obj):
    v = obj.queryValue()
    return (v.currentValue, v.minimumValue, v.maximumValue)


def text_of(obj):
    try:
        text = obj.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def labelled_by(obj):
    return [
        relation.getTarget(i).name
        for relation in obj.getRelationSet()
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
        for i in range(relation.getNTargets())
    ]


def boxes():
    """The message boxes open now, each as (its text, its buttons by name)."""
    found = []
    for window in app:
        if window is None or window.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
            continue
        if not showing(window):
            continue
        texts, buttons = [], {}

        def gather(obj):
            for child in obj:
                if child.getRole() == pyatspi.ROLE_PUSH_BUTTON:
                    buttons[child.name.replace("&", "")] = child
                elif child.getRole() == pyatspi.ROLE_LABEL and child.name:
                    texts.append(child.name)
                gather(child)

        gather(window)
        found.append((" ".join(texts), buttons))
    return found


def answer_box(expected_text, button):
    box = wait_for("a box saying %r" % expected_text, lambda: boxes())
    check(len(box) == 1, "%d boxes open at once" % len(box))
    text, buttons = box[0]
    check(expected_text in text, "the box says %r, not %r" % (text, expected_text))
    press(buttons[button])
    wait_for("the box %r to close" % expected_text, lambda: all(t != text for t, _ in boxes()))


LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
PICTURES = ["gallows floor"] + ["gallows stage %d" % k for k in range(1, 11)]
LOOKS = [
    "gallows: the bare floor",
    "gallows: empty",
    "gallows: head",
    "gallows: head and body",
    "gallows: head, body and one arm",
    "gallows: head, body and both arms",
    "gallows: head, body, both arms and one leg",
    "gallows: the whole figure without feet",
    "gallows: the whole figure with one foot",
    "gallows: the whole figure, standing",
    "hanged",
]


def shown_stage():
    """The pictures that show and that no later picture covers."""
    c = controls()
    return [
        name
        for name in PICTURES
        if showing(c[name]) and not c[name].description.startswith("under ")
    ]


def board(guessed):
    return " ".join(c.upper() if c in guessed else "blank" for c in WORD)


def left(n):
    return "No guesses left." if n == 0 else "%d guess%s left." % (n, "" if n == 1 else "es")


# --- the window before the first round --------------------------------------------------------

check(frame.getRole() == pyatspi.ROLE_FRAME, "the window is a %s" % frame.getRoleName())
c = controls()

covered = ["letter " + letter for letter in LETTERS] + ["Give up"]
for name in covered:
    check(
        c[name].description == "under Begin, unavailable",
        "%s under Begin is described %r" % (name, c[name].description),
    )
check(showing(c["Begin"]), "Begin does not show")

for name, look in zip(PICTURES, LOOKS):
    check(c[name].getRole() == pyatspi.ROLE_IMAGE, name + " is no picture")
    check(c[name].description == look, "%s is described %r" % (name, c[name].description))
check(shown_stage() == ["gallows floor"], "pictures showing at start: %s" % shown_stage())

gauges = {
    "Rounds won, percent": (0, 0, 100),
    "Guesses left, bar": (0, 0, 10),
    "Tenths of the running second": (0, 0, 10),
}
for name, expected in gauges.items():
    check(c[name].getRole() == pyatspi.ROLE_PROGRESS_BAR, name + " is no progress bar")
    check(value(c[name]) == expected, "%s holds %s, not %s" % (name, value(c[name]), expected))

pairs = {
    "Letters Left:": "Letters Left:",
    "Score:": "Score:",
    "out of": "out of",
    "Guesses Left:": "Guesses Left:",
    "Time in seconds:": "Time:",
    "Top time in tenths of a second:": "Top time:",
    "Top guesses left:": "Top guesses left:",
    "Wins in a row:": "Wins in a row:",
    "Top wins in a row:": "Top wins in a row:",
}
for value_name, label_name in pairs.items():
    boxes_named = [child for child in frame if child.name == value_name]
    value_box = [b for b in boxes_named if labelled_by(b)]
    check(len(value_box) == 1, "no value box %r labelled by a box" % value_name)
    if value_box:
        check(
            labelled_by(value_box[0]) == [label_name],
            "%r is labelled by %s" % (value_name, labelled_by(value_box[0])),
        )

answer = c["answer"]
check(not showing(answer), "the answer box shows")
check(not text_of(answer), "the hidden answer box reads %r" % text_of(answer))

# A box entered tells of its focus before its caret: a screen reader that hears of the caret
# first says nothing of the box.
spot = c["spot 1"]
spot.queryComponent().grabFocus()
wait_for("spot 1 to take the focus", lambda: pyatspi.STATE_FOCUSED in states(spot))
wait_for("the caret event of spot 1", lambda: ("object:text-caret-moved", "spot 1") in focus_order)
of_spot = [kind for kind, name in focus_order if name == "spot 1"]
check(of_spot[0] == "focus:", "spot 1 told of %s first: %s" % (of_spot[0], of_spot))


def x_window(*search):
    """The one mapped X window that matches the xdotool search, or None."""
    found = subprocess.run(
        ["xdotool", "search", "--all", "--onlyvisible", *search], capture_output=True, text=True
    ).stdout.split()
    return found[0] if len(found) == 1 else None


def focus_x_window(window):
    subprocess.run(
        ["xdotool", "windowfocus", "--sync", window], check=True, timeout=harness.wait_seconds()
    )


# So too when the focus comes back from another program: the box is told of anew.
TEXT_EVENTS = {"object:text-caret-moved", "object:text-selection-changed"}
title = c["title"]
title.queryComponent().grabFocus()
wait_for("the title to take the focus", lambda: pyatspi.STATE_FOCUSED in states(title))
game_window = wait_for(
    "the game's X window", lambda: x_window("--pid", str(game_pid), "--name", "^Lettergrim$")
)
other = subprocess.Popen(["xev", "-name", "another program"], stdout=subprocess.DEVNULL)
try:
    focus_x_window(
        wait_for("the other program's window", lambda: x_window("--name", "^another program$"))
    )
    wait_for("the window to lose the focus", lambda: pyatspi.STATE_ACTIVE not in states(frame))
    check(pyatspi.STATE_FOCUSED not in states(title), "the title keeps the focus in another program")
    returned = len(focus_order)
    focus_x_window(game_window)

    def of_title():
        return [kind for kind, name in focus_order[returned:] if name == "title"]

    wait_for(
        "the title's focus and text events on return",
        lambda: "focus:" in of_title() and TEXT_EVENTS & set(of_title()),
    )
    check(
        of_title()[0] == "focus:",
        "on return the title told of %s first: %s" % (of_title()[0], of_title()),
    )
finally:
    other.terminate()
    other.wait()

print("tree checked: %d controls" % len(c))

# --- a won round ------------------------------------------------------------------------------

press(c["sound on"], "Toggle")
wait_for("Sound to be unticked", lambda: pyatspi.STATE_CHECKED not in states(c["sound on"]))


def begin():
    press(controls()["Begin"])
    expect_announcement("A new round: %d letters, 10 guesses left." % len(WORD), "Begin")
    wait_for("the letter pad to show", lambda: showing(controls()["letter A"]))
    check(not showing(controls()["Begin"]), "Begin still shows during a round")
    check(shown_stage() == ["gallows floor"], "pictures after Begin: %s" % shown_stage())
    check(not text_of(answer), "the hidden answer box reads %r in a round" % text_of(answer))


def guess(letter, hit, guessed, guesses):
    press(controls()["letter " + letter.upper()])
    mark = "Hit" if hit else "Miss"
    expect_announcement(
        "%s: %s. Board: %s. %s" % (mark, letter.upper(), board(guessed), left(guesses)), letter
    )


begin()
guessed = set()
guess("x", False, guessed, 9)
check(shown_stage() == ["gallows stage 1"], "pictures after a miss: %s" % shown_stage())
for letter in "elv":
    guessed.add(letter)
    guess(letter, True, guessed, 9)
answer_box("You won!", "OK")
answer_box("fastest", "OK")
expect_announcement(
    "New record, fastest time: Top time holds %s tenths of a second. "
    "Type your name into the red box Holder of the top time." % controls()["Top time in tenths of a second:"].queryText().getText(0, -1),
    "the record",
)
expect_announcement("You won the round.", "the win")
c = controls()
holder = c["Holder of the top time"]
check(
    holder.description == "new record: type your name here",
    "the red name box is described %r" % holder.description,
)
check(
    not c["Holder of the top guesses left"].description,
    "a settled name box is described %r" % c["Holder of the top guesses left"].description,
)
wait_for(
    "the red name box's new description to be told",
    lambda: ("Holder of the top time", "new record: type your name here") in descriptions_told,
)
check(value(c["Rounds won, percent"]) == (100, 0, 100), "percent after a win: %s" % (value(c["Rounds won, percent"]),))
wait_for("Begin to show after the win", lambda: showing(controls()["Begin"]))
print("won")

# --- a lost round -----------------------------------------------------------------------------

begin()
check(not controls()["Holder of the top time"].description, "the saved name box is still described")
wait_for(
    "the saved name box's cleared description to be told",
    lambda: descriptions_told[-1:] == [("Holder of the top time", "")],
)
misses = "abcdfghijk"
for n, letter in enumerate(misses, start=1):
    guess(letter, False, set(), 10 - n)
    if n < 10:
        check(shown_stage() == ["gallows stage %d" % n], "pictures after %d misses: %s" % (n, shown_stage()))
answer_box("You lost! The word was " + WORD, "OK")
expect_announcement("You lost the round. The word was %s." % WORD, "the loss")
check(shown_stage() == ["gallows stage 10"], "pictures after the loss: %s" % shown_stage())
check(
    value(controls()["Guesses left, bar"]) == (0, 0, 10),
    "the bar after the loss: %s" % (value(controls()["Guesses left, bar"]),),
)
print("lost")

# --- a round given up -------------------------------------------------------------------------

wait_for("Begin to show after the loss", lambda: showing(controls()["Begin"]))
begin()
press(controls()["Give up"])
answer_box("Are you sure you want to give up?", "Yes")
expect_announcement("You gave up the round.", "Give up")
print("given up")

# --- the About panel --------------------------------------------------------------------------

press(controls()["About"])
wait_for("the About panel to show", lambda: showing(controls()["about panel"]))
expect_announcement("About is shown over the window. Tab to it to read it; Space closes it.", "About")
c = controls()
under = ["Score:", "Begin", "gallows stage 10", "Rounds won, percent", "About", "Help", "sound on"]
for name in under:
    matches = [child for child in frame if child.name == name]
    check(
        all(m.description == "under about panel, unavailable" for m in matches),
        "%s under the About panel is described %s" % (name, [m.description for m in matches]),
    )
check(showing(c["title"]), "the title does not show beside the About panel")

pump()
# The spots' changes arrive, so the silence of the answer box is not that of a deaf listener.
check("e" in board_events, "no text change of a spot was heard: %s" % board_events)
check(not answer_events, "the hidden answer box sent %s" % answer_events)
# Carets and selections of boxes without the focus would flood a screen reader on every tick.
carets = {name for kind, name in focus_order if kind in TEXT_EVENTS}
check(carets <= {"title", "spot 1"}, "carets told of boxes without the focus: %s" % carets)
check(
    len(announcements) == heard,
    "announcements beyond those expected: %s" % announcements[heard:],
)
# Told one way only, or a screen reader would say each twice.
check(not unused, "announcements the other way as well: %s" % unused)
if SIGNALLED:
    notifications = [child.name for child in frame if child.getRole() == pyatspi.ROLE_NOTIFICATION]
    check(not notifications, "notification objects in the window: %s" % notifications)
report("all checks passed: %d announcements" % len(announcements))
