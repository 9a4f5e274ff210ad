/*
 * Checks what a screen reader is told about the game's controls, through the QAccessibleInterface
 * of each one. A test creates controls in an ExposedForm, attaches traits with the setAccessible
 * functions and their like, then reads them back through accessibleOf. Descriptions, values and
 * spoken words can be given as functions, so the variables these capture have to outlive the
 * controls that use them. The description test also listens for events, with a ScreenReader that
 * it clears before each step.
 */
#include "tests/platform/a11y/reader_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Windows-1252 bytes: 0xE9 is an e with an acute, 0x80 the euro sign, which Latin-1 lacks.
const std::string kBytes = "Caf\xE9 \x80"
                           "5";
// The same seven characters as kBytes, which holds one byte for each. The literal above is split
// before the 5 because a hex escape takes every hex digit that follows it, so \x805 would be a
// single number too large for a byte.
const QString kUnicode = QString::fromUtf8("Café €5");

} // namespace

// Automatic and no call at all have to come to the same thing: the control keeps its own role,
// EditableText for an edit and Button for a button.
TEST(GameRoles, TheGamesRoleStandsWhereGivenAndTheControlsOwnElsewhere)
{
    ExposedForm form;
    TImage gauge, picture;
    TEdit edit, automatic;
    TButton button;
    gauge.create(form, 8, 8, 100, 20);
    picture.create(form, 8, 40, 40, 40);
    edit.create(form, 8, 90, 100, 24);
    automatic.create(form, 8, 120, 100, 24);
    button.create(form, 8, 150, 80, 30, "Begin");
    // The game's role names are not always Qt's: Frame reads back as Window and Picture as
    // Graphic.
    setAccessibleRole(form, AccessibleRole::Frame);
    setAccessibleRole(gauge, AccessibleRole::ProgressBar);
    setAccessibleRole(picture, AccessibleRole::Picture);
    setAccessibleRole(automatic, AccessibleRole::Automatic);
    struct Case
    {
        const char *what;
        // A reference to the common base lets one table hold forms, images, edits and buttons
        // without copying them.
        TControl &control;
        QAccessible::Role role;
    };
    const std::vector<Case> cases = {
        {"the window, a frame", form, QAccessible::Window},
        {"a gauge", gauge, QAccessible::ProgressBar},
        {"a picture", picture, QAccessible::Graphic},
        {"a box given no role", edit, QAccessible::EditableText},
        {"a box given the automatic role", automatic, QAccessible::EditableText},
        {"a button given no role", button, QAccessible::Button},
    };
    for (const Case &c : cases)
        EXPECT_EQ(accessibleOf(c.control)->role(), c.role) << c.what;
}

// Read as Latin-1, byte 0x80 would become the control character U+0080 and not the euro sign, so
// the comparison with kUnicode tells the two character sets apart.
TEST(NamesAndDescriptions, AreTheWindows1252TextReadInUnicode)
{
    ExposedForm form;
    TEdit fixed, workedOut;
    fixed.create(form, 8, 8, 100, 24);
    workedOut.create(form, 8, 40, 100, 24);
    setAccessibleName(fixed, kBytes);
    setAccessibleDescription(fixed, kBytes);
    // The function returns Windows-1252 bytes as well, so its result has to be converted after
    // each call, just as a fixed text is.
    setAccessibleDescription(workedOut, [] { return kBytes; });
    EXPECT_EQ(accessibleOf(fixed)->text(QAccessible::Name), kUnicode);
    EXPECT_EQ(accessibleOf(fixed)->text(QAccessible::Description), kUnicode);
    EXPECT_EQ(accessibleOf(workedOut)->text(QAccessible::Description), kUnicode);
}

// A description worked out by the game is read afresh each time; a change of it through the
// box's colour or a refresh is told once, and an unchanged one not at all.
TEST(WorkedOutDescriptions, AreReadAfreshAndEachChangeIsToldOnce)
{
    // What the descriptions read outlives the window, which a reader may read as it goes.
    TEdit holder, counted;
    std::string words = "gallows: the bare floor";
    // Locals are destroyed in reverse order: the form goes first, then the reader, and only then
    // the words and boxes that the descriptions look at.
    ScreenReader reader;
    ExposedForm form;
    holder.create(form, 8, 8, 100, 24);
    counted.create(form, 8, 40, 100, 24);
    // Red is the one colour with words. A change between two other colours, such as white to
    // yellow, therefore leaves the description empty and must not be told.
    setAccessibleDescription(holder, [&] {
        return holder.color() == clRed ? std::string("new record: type your name here")
                                       : std::string();
    });
    // No control knows of this variable, so a change of it can be told only when
    // refreshAccessibleDescription is called.
    setAccessibleDescription(counted, [&] { return words; });
    form.showWindow();
    // Where Qt cannot be told that a reader listens, nothing is worked out to tell.
    const int told = ScreenReader::layerOn() ? 1 : 0;
    // One change, the box it concerns, and what must follow from it. The steps run in order on the
    // state the previous one left: "red again" expects no event only because the box is red
    // already.
    struct Step
    {
        const char *what;
        std::function<void()> change;
        TEdit &box;
        // Either 0 or told. Without a listening layer told is 0, so every step then expects
        // silence, while the description itself is still checked.
        int changes;
        const char *description;
    };
    const std::vector<Step> steps = {
        {"turned red", [&] { holder.setColor(clRed); }, holder, told,
            "new record: type your name here"},
        {"red again", [&] { holder.setColor(clRed); }, holder, 0,
            "new record: type your name here"},
        {"white", [&] { holder.setColor(clWindow); }, holder, told, ""},
        {"a colour that changes no words", [&] { holder.setColor(clYellow); }, holder, 0, ""},
        {"new words, not refreshed", [&] { words = "gallows: the head"; }, counted, 0,
            "gallows: the head"},
        {"refreshed", [&] { refreshAccessibleDescription(counted); }, counted, told,
            "gallows: the head"},
        {"refreshed again", [&] { refreshAccessibleDescription(counted); }, counted, 0,
            "gallows: the head"},
    };
    for (const Step &step : steps) {
        // Drops what showing the window and the earlier steps made the reader hear, so the count
        // below belongs to this change alone.
        reader.clear();
        step.change();
        // Reading gives the new words at once, but must not count as telling them: after "new
        // words, not refreshed" has been read here, the refresh that follows still owes its event.
        EXPECT_EQ(
            accessibleOf(step.box)->text(QAccessible::Description).toStdString(), step.description)
            << step.what;
        int changes = 0;
        for (const HeardEvent &event : reader.of(step.box.widget())) {
            if (event.type == QAccessible::DescriptionChanged) {
                ++changes;
                EXPECT_EQ(event.description.toStdString(), step.description) << step.what;
            }
        }
        EXPECT_EQ(changes, step.changes) << step.what;
    }
}

// The link is set from the box's side only and has to be seen from both ends. One label may serve
// several boxes, but each box here lists just one label.
TEST(LabelRelations, GoBothWays)
{
    ExposedForm form;
    TEdit label, value, otherValue, unlabelled;
    label.create(form, 8, 8, 100, 24);
    label.setText("Score:");
    value.create(form, 120, 8, 40, 24);
    otherValue.create(form, 170, 8, 40, 24);
    unlabelled.create(form, 8, 40, 100, 24);
    setAccessibleLabel(value, label);
    setAccessibleLabel(otherValue, label);
    for (TEdit *labelled : {&value, &otherValue}) {
        const auto labels = accessibleOf(*labelled)->relations(QAccessible::Label);
        // An assertion that ends the test, because the lines after it index the list and would
        // read past the end of an empty one.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0].first->object(), label.widget());
        EXPECT_EQ(labels[0].second, QAccessible::Label);
    }
    // The label lists its boxes with value first, the order in which they were created and linked.
    const auto targets = accessibleOf(label)->relations(QAccessible::Labelled);
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].first->object(), value.widget());
    EXPECT_EQ(targets[1].first->object(), otherValue.widget());
    // The link must not be mirrored: the label has no label of its own, and a box that was never
    // linked has no relation of any kind.
    EXPECT_TRUE(accessibleOf(label)->relations(QAccessible::Label).isEmpty());
    EXPECT_TRUE(accessibleOf(unlabelled)->relations(QAccessible::AllRelations).isEmpty());
}

TEST(AccessibleValues, AreReadWhenAskedFor)
{
    AccessibleValue now{3, 0, 10};
    ExposedForm form;
    TImage gauge;
    TEdit box;
    gauge.create(form, 8, 8, 100, 20);
    box.create(form, 8, 40, 100, 24);
    setAccessibleValue(gauge, [&] { return now; });
    // Fetched once and kept for both rounds, so new numbers can only appear if the function is
    // called again at each reading.
    QAccessibleValueInterface *value = accessibleOf(gauge)->valueInterface();
    ASSERT_NE(value, nullptr);
    // All three numbers differ between the rounds, so a limit remembered from the first one is
    // noticed as well as a stale current value.
    for (const AccessibleValue &next : {AccessibleValue{3, 0, 10}, AccessibleValue{7, 1, 20}}) {
        now = next;
        EXPECT_EQ(value->currentValue().toInt(), next.current);
        EXPECT_EQ(value->minimumValue().toInt(), next.minimum);
        EXPECT_EQ(value->maximumValue().toInt(), next.maximum);
    }
    // A box the game gives no value has none of its own either.
    EXPECT_EQ(accessibleOf(box)->valueInterface(), nullptr);
}

// Every way a reader reads a control's text gives the spoken words, made from the
// Windows-1252 text shown; a control with none to say lies off every screen with its size.
TEST(SpokenText, EveryReadingGivesTheSpokenWords)
{
    struct Case
    {
        const char *what;
        std::string shown;
        QString spoken;
    };
    const std::vector<Case> cases = {
        {"a blank", "?", QStringLiteral("blank")},
        {"a letter", "E", QStringLiteral("E")},
        {"a Windows-1252 letter", "\xE9", QString::fromUtf8("é")},
        {"an unused spot", "", QString()},
    };
    // Held by pointer, so an edit keeps its address while the vector grows. The list and the
    // strings below are declared before the form and so outlive it.
    std::vector<std::unique_ptr<TEdit>> spots;
    // Sized in full beforehand; each spot's function writes what it was handed into the slot with
    // the number of its case.
    std::vector<std::string> given(cases.size());
    ExposedForm form;
    form.showWindow();
    // The rectangle around all screens of the desktop, not just the primary one, since a silent
    // spot has to lie off every one of them.
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    for (const Case &c : cases) {
        const char *what = c.what;
        TEdit &spot = *spots.emplace_back(std::make_unique<TEdit>());
        spot.create(form, 8, 8, 33, 33);
        spot.setText(c.shown);
        // The index is worked out at capture, when the new spot is already in the list: the first
        // spot gets 1 - 1 = 0.
        setSpokenText(spot, [&given, i = spots.size() - 1](const std::string &shown) {
            given[i] = shown;
            return shown == "?" ? std::string("blank") : shown;
        });
        QAccessibleInterface *control = accessibleOf(spot);
        EXPECT_EQ(control->text(QAccessible::Value), c.spoken) << what;
        // The function is handed the text as it was set, so the letter é arrives as the single
        // byte 0xE9; only the result is turned into Unicode.
        EXPECT_EQ(given[spots.size() - 1], c.shown) << what;
        QAccessibleTextInterface *text = control->textInterface();
        ASSERT_NE(text, nullptr) << what;
        // Counted in the spoken text, not the shown one: the blank shows one character, "?", but
        // has five to read.
        const int count = static_cast<int>(c.spoken.size());
        EXPECT_EQ(text->characterCount(), count) << what;
        EXPECT_EQ(text->text(0, -1), c.spoken) << what;
        // Reading from the second character gives "lank" for "blank". For a single letter, or no
        // text at all, nothing is left and the result must be empty.
        EXPECT_EQ(text->text(1, count), c.spoken.mid(1)) << what;
        EXPECT_EQ(text->selectionCount(), 0) << what;
        EXPECT_EQ(text->cursorPosition(), 0) << what;
        for (int i = 0; i < count; ++i) {
            int start = -1, end = -1;
            EXPECT_EQ(
                text->textAtOffset(i, QAccessible::CharBoundary, &start, &end), c.spoken.mid(i, 1))
                << what << ", character " << i;
            EXPECT_EQ(start, i) << what;
            EXPECT_EQ(end, i + 1) << what;
            // Every character lies over the whole control, so the spots read as one line.
            EXPECT_EQ(text->characterRect(i), control->rect()) << what << ", character " << i;
        }
        const QRect place = control->rect();
        EXPECT_EQ(place.size(), spot.widget()->size()) << what;
        // The two checks together rule out a place halfway: a spot with words lies wholly on the
        // desktop, and one without touches it nowhere.
        EXPECT_EQ(screens.contains(place), count > 0) << what;
        EXPECT_EQ(place.intersects(screens), count > 0) << what;
        // The centre lies in the rectangle of every character, and the first of them, 0, is the
        // answer; without characters it is -1.
        EXPECT_EQ(text->offsetAtPoint(place.center()), count > 0 ? 0 : -1) << what;
        // The next spot is created at the same place, so this one is taken out of its way.
        spot.hide();
    }
}

// Concealing is switched on once, while the box is visible; hiding then puts it into force and
// showing lifts it. The same interface is kept throughout, so it has to follow the box's state at
// each call.
TEST(ConcealedText, CannotBeReadNorWrittenWhileHidden)
{
    ExposedForm form;
    TEdit answer;
    answer.create(form, 8, 8, 100, 24);
    answer.setText("level");
    concealWhileHidden(answer);
    QAccessibleInterface *control = accessibleOf(answer);
    EXPECT_EQ(control->text(QAccessible::Value), "level");
    answer.hide();
    // The text interface stays while hidden and reports no characters, whereas the editable one is
    // gone altogether.
    ASSERT_NE(control->textInterface(), nullptr);
    EXPECT_EQ(control->textInterface()->characterCount(), 0);
    EXPECT_TRUE(control->textInterface()->text(0, 5).isEmpty());
    EXPECT_TRUE(control->text(QAccessible::Value).isEmpty());
    EXPECT_EQ(control->editableTextInterface(), nullptr);
    // The result is checked on the box itself, because the reader would see an empty text whether
    // or not the write went through.
    control->setText(QAccessible::Value, QStringLiteral("crocodile"));
    EXPECT_EQ(answer.text(), "level");

    answer.show();
    EXPECT_EQ(control->textInterface()->text(0, 5), "level");
    EXPECT_NE(control->editableTextInterface(), nullptr);
    control->setText(QAccessible::Value, QStringLiteral("crocodile"));
    EXPECT_EQ(answer.text(), "crocodile");
}

// A screen reader joins the attribute runs of a text to find what to speak; every character
// must lie in one of them.
TEST(AttributeRuns, AttributeRunsCoverEveryCharacter)
{
    ExposedForm form;
    TEdit title, box, spot;
    TMemo memo;
    title.create(form, 8, 8, 200, 24);
    title.setText("LETTERGRIM");
    title.setReadOnly(true);
    box.create(form, 8, 40, 200, 24);
    box.setText("Lettergrim");
    spot.create(form, 8, 72, 33, 33);
    spot.setText("?");
    setSpokenText(spot, [](const std::string &) { return std::string("blank"); });
    memo.create(form, 8, 110, 200, 100);
    memo.setLines("Guess the word\nletter by letter");
    struct Case
    {
        const char *what;
        TControl &control;
        int count;
    };
    // Lengths as the reader counts them: the spot has the 5 letters of "blank", not the one "?"
    // shown, and the memo has 14 + 1 + 16 = 31, its line break included.
    const std::vector<Case> cases = {
        {"a read-only line", title, 10},
        {"a box", box, 10},
        {"spoken words", spot, 5},
        {"a memo's lines", memo, 31},
    };
    for (const Case &c : cases) {
        QAccessibleTextInterface *text = accessibleOf(c.control)->textInterface();
        ASSERT_NE(text, nullptr) << c.what;
        const int count = text->characterCount();
        ASSERT_EQ(count, c.count) << c.what;
        for (int offset = 0; offset < count; ++offset) {
            int start = -1, end = -1;
            // Only the range matters here, so the returned attributes are ignored. The range is
            // half open, start <= offset < end; an end left at -1 fails the second check.
            text->attributes(offset, &start, &end);
            EXPECT_LE(start, offset) << c.what;
            EXPECT_GT(end, offset) << c.what;
            EXPECT_LE(end, count) << c.what;
        }
    }
}
