#include "tests/platform/a11y/reader_fixture.h"
#include "tests/support/widget_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

namespace {

QLineEdit *lineEdit(TEdit &edit) { return qobject_cast<QLineEdit *>(edit.widget()); }

bool movesText(QAccessible::Event type)
{
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged;
}

bool changesText(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextAttributeChanged:
    case QAccessible::ValueChanged:
        return true;
    default:
        return false;
    }
}

int countOf(const std::vector<HeardEvent> &heard, const std::function<bool(QAccessible::Event)> &is)
{
    int found = 0;
    for (const HeardEvent &event : heard)
        found += is(event.type);
    return found;
}

class TextEventsTest : public ReaderTest
{
protected:
    void SetUp() override
    {
        first.create(form, 8, 8, 200, 24);
        first.setText("LETTERGRIM");
        second.create(form, 8, 40, 200, 24);
        second.setText("Letters Left:");
        button.create(form, 8, 72, 80, 30, "Begin");
    }

    TEdit first, second;
    TButton button;
};

// A reader that hears of a box's caret or selection before its focus takes the box for focused
// already and says nothing of it: those wait for the focus, on every entry.
class HeldTextEvents : public TextEventsTest
{
};

// What would only flood a reader, or tell it what it must not know, is never heard.
class DroppedTextEvents : public TextEventsTest
{
};

} // namespace

TEST_F(HeldTextEvents, ABoxEnteredIsToldFocusedBeforeItsCaretAndSelection)
{
    ExposedForm other;
    TEdit elsewhere;
    elsewhere.create(other, 8, 8, 200, 24);
    struct Entry
    {
        const char *what;
        std::function<void()> enter;
        TEdit &box;
    };
    const std::vector<Entry> entries = {
        {"the window shown", [&] { showAndActivate(form); }, first},
        {"Tab", [&] { pressKey(first, Qt::Key_Tab); }, second},
        {"Shift+Tab", [&] { pressKey(second, Qt::Key_Backtab); }, first},
        {"a click", [&] { click(second); }, second},
        {"a click back", [&] { click(first); }, first},
        {"the window left and activated again",
            [&] {
                showAndActivate(other);
                showAndActivate(form);
            },
            first},
        {"Tab after coming back", [&] { pressKey(first, Qt::Key_Tab); }, second},
    };
    for (const Entry &entry : entries) {
        reader.clear();
        entry.enter();
        ASSERT_TRUE(lineEdit(entry.box)->hasFocus()) << entry.what;
        const std::vector<HeardEvent> heard = reader.of(entry.box.widget());
        std::size_t focus = heard.size();
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (heard[i].type == QAccessible::Focus && focus == heard.size()) {
                focus = i;
            } else if (movesText(heard[i].type)) {
                EXPECT_GT(i, focus) << entry.what << ": caret or selection before the focus";
            }
        }
        ASSERT_LT(focus, heard.size()) << entry.what << ": no focus heard";
        // What was held is told as the box is now.
        if (lineEdit(entry.box)->hasSelectedText()) {
            const QString text = lineEdit(entry.box)->text();
            bool whole = false;
            for (std::size_t i = focus; i < heard.size(); ++i) {
                whole |= heard[i].type == QAccessible::TextSelectionChanged
                    && heard[i].selectionStart == 0 && heard[i].selectionEnd == text.size();
            }
            EXPECT_TRUE(whole) << entry.what << ": the selection of the whole text not heard";
        }
    }
}

// A reader started while a box has the focus never hears that focus. Where the game did not
// see it either (Qt 6.4 runs the game's filter only for a reader), the box's caret waits for a
// focus that never comes, and is told all the same once the call that moved it is over.
TEST(HeldTextEventsOfAReaderStartedLate, ACaretHeldWithNoFocusToWaitForIsToldAfter)
{
    ExposedForm form;
    TEdit box;
    box.create(form, 8, 8, 200, 24);
    showAndActivate(form);
    ASSERT_TRUE(lineEdit(box)->hasFocus());
    ScreenReader reader;
    box.setText("LETTERGRIM");
    const int position = lineEdit(box)->cursorPosition();
    const auto told = [&] {
        for (const HeardEvent &event : reader.of(box.widget())) {
            if (event.type == QAccessible::TextCaretMoved && event.cursor == position)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(told, 10000));
}

TEST_F(DroppedTextEvents, OnlyTheFocusedBoxsCaretIsHeard)
{
    showAndActivate(form);
    ASSERT_TRUE(lineEdit(first)->hasFocus());
    reader.clear();
    // A write moves the caret of a box the player is not in, and the clock writes ten a second.
    second.setText("Guesses Left:");
    first.setText("Lettergrim");
    const auto unfocused = reader.of(second.widget());
    EXPECT_GE(countOf(unfocused, changesText), 1);
    EXPECT_EQ(countOf(unfocused, movesText), 0);
    EXPECT_GE(reader.count(first.widget(), QAccessible::TextCaretMoved), 1);
}

TEST_F(DroppedTextEvents, AConcealedBoxTellsNothingOfItsTextWhileHidden)
{
    concealWhileHidden(second);
    showAndActivate(form);
    reader.clear();
    second.hide();
    second.setText("level");
    second.setText("crocodile");
    EXPECT_EQ(reader.typesOf(second.widget()),
        (std::vector<QAccessible::Event>{QAccessible::ObjectHide}));
    reader.clear();
    second.show();
    EXPECT_EQ(reader.count(second.widget(), QAccessible::ObjectShow), 1);
    second.setText("level");
    EXPECT_GE(countOf(reader.of(second.widget()), changesText), 1);
}

// A box that changes every tick is read when the player comes to it, but its changes are not
// told, not even while it has the focus.
TEST_F(DroppedTextEvents, AQuietBoxIsReadOnEntryButItsChangesAreNotHeard)
{
    keepChangesQuiet(second);
    second.setText("0");
    showAndActivate(form);
    reader.clear();
    pressKey(first, Qt::Key_Tab);
    ASSERT_TRUE(lineEdit(second)->hasFocus());
    const auto entered = reader.of(second.widget());
    EXPECT_EQ(reader.count(second.widget(), QAccessible::Focus), 1);
    EXPECT_GE(countOf(entered, movesText), 1) << "its text selected on entry is not told";

    reader.clear();
    for (const char *tenths : {"1", "2", "12", "3"})
        second.setText(tenths);
    EXPECT_TRUE(reader.of(second.widget()).empty());
    EXPECT_EQ(accessibleOf(second)->text(QAccessible::Value), "3");
    first.setText("Lettergrim");
    EXPECT_GE(countOf(reader.of(first.widget()), changesText), 1);
}

// Hiding or disabling the focused control leaves the focus with the window itself; a reader
// that heard of it would name the window before the announcement of what happened.
TEST_F(DroppedTextEvents, TheFocusLeftWithTheWindowIsNotHeard)
{
    struct TakeAway
    {
        const char *what;
        std::function<void(TControl &)> take;
    };
    const std::vector<TakeAway> ways = {
        {"hidden", [](TControl &control) { control.hide(); }},
        {"disabled", [](TControl &control) { control.setEnabled(false); }},
    };
    showAndActivate(form);
    for (const TakeAway &way : ways) {
        first.show();
        first.setEnabled(true);
        click(first);
        ASSERT_TRUE(lineEdit(first)->hasFocus()) << way.what;
        reader.clear();
        way.take(first);
        ASSERT_EQ(QApplication::focusWidget(), form.widget()) << way.what;
        EXPECT_EQ(reader.count(form.widget(), QAccessible::Focus), 0) << way.what;
        // Tab goes on from the control left behind, and that focus is heard.
        pressKey(form, Qt::Key_Tab);
        EXPECT_TRUE(lineEdit(second)->hasFocus()) << way.what;
        EXPECT_EQ(reader.count(second.widget(), QAccessible::Focus), 1) << way.what;
    }
}
