#include "platform/a11y/text_events.h"

#include "platform/a11y/traits.h"

#include <QAccessible>
#include <QPointer>
#include <QTimer>
#include <QWidget>

using namespace a11y;

namespace {

void passOn(QAccessibleEvent *event);

// A box entered moves its caret and selects its text before the toolkit tells of the focus, and
// a screen reader that hears of the caret first takes the box for focused already and says
// nothing of it. Those events wait until the focus has been told, on every entry: a box the
// focus comes back to, from another program or another control, is told of anew.
struct HeldTextEvents
{
    QPointer<QObject> focusTold;
    QPointer<QObject> box;
    bool caretMoved = false;
    bool selectionChanged = false;

    bool hold(QAccessibleEvent *event)
    {
        const auto type = event->type();
        if (type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged)
            return false;
        auto *widget = qobject_cast<QWidget *>(event->object());
        if (!widget || !widget->hasFocus() || widget == focusTold)
            return false;
        if (box != widget) {
            flush();
            box = widget;
            caretMoved = selectionChanged = false;
            // The focus is told within the same call, if at all; nothing waits past it.
            QTimer::singleShot(0, widget, [this] { flush(); });
        }
        (type == QAccessible::TextCaretMoved ? caretMoved : selectionChanged) = true;
        return true;
    }

    void focusPassed(QObject *object)
    {
        focusTold = object;
        if (box == object)
            flush();
    }

    void focusLeft(QObject *object)
    {
        if (object == focusTold)
            focusTold = nullptr;
    }

    void flush()
    {
        const QPointer<QObject> target = box;
        box = nullptr;
        if (!target)
            return;
        QAccessibleTextInterface *text = nullptr;
        if (QAccessibleInterface *held = QAccessible::queryAccessibleInterface(target))
            text = held->textInterface();
        if (text && selectionChanged) {
            int start = 0, end = 0;
            if (text->selectionCount() > 0)
                text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selection(target, start, end);
            passOn(&selection);
        }
        if (text && caretMoved) {
            QAccessibleTextCursorEvent caret(target, text->cursorPosition());
            passOn(&caret);
        }
    }
};

HeldTextEvents heldTextEvents;

void passOn(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterUpdate);
}

bool tellsText(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::ValueChanged:
        return true;
    default:
        return false;
    }
}

} // namespace

// Hidden text must not leak through the toolkit's own change events either; that the box
// hides and shows is told as ever.
void a11y::filterUpdate(QAccessibleEvent *event)
{
    if (tellsText(event->type()) && event->object() && concealedNow(event->object()))
        return;
    const Traits *traits = findTraits(event->object());
    const bool moves = event->type() == QAccessible::TextCaretMoved
        || event->type() == QAccessible::TextSelectionChanged;
    // A box whose changes would be heard every second while it has the focus (the clock) is
    // read when the player comes to it, and its changes are never told.
    const bool quiet = traits && traits->quiet;
    if (quiet && tellsText(event->type()) && !moves)
        return;
    // The focus left with the window itself when its control was hidden or disabled (a letter
    // guessed, Begin pressed): a screen reader would name the window before the announcement
    // of what happened, on every guess. Tab goes on from the control left behind, which the
    // screen reader keeps as the focus.
    if (event->type() == QAccessible::Focus && forms().contains(event->object()))
        return;
    // Every write to a box moves its caret; ten a second from the clock alone, they would
    // flood a screen reader, which then drops announcements. Only the focused caret matters.
    const auto type = event->type();
    const auto *box = qobject_cast<const QWidget *>(event->object());
    if ((type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged) && box
        && !box->hasFocus())
        return;
    if (quiet && moves && box == heldTextEvents.focusTold)
        return;
    if (heldTextEvents.hold(event))
        return;
    passOn(event);
    if (event->type() == QAccessible::Focus)
        heldTextEvents.focusPassed(event->object());
}

void a11y::focusLeft(QObject *object) { heldTextEvents.focusLeft(object); }
