/*
 * Asks the window's accessible interfaces what a screen reader would: roles, states, values,
 * descriptions, label relations, text and the last announcement. Most tests run on one fixture,
 * which turns the accessibility layer on around the form's life and plays rounds of a known word
 * by calling the click handlers and delivering ticks by hand. What is read is then compared with
 * the game's controls, which must keep their own texts. A separate test draws the window with the
 * layer off and on, and wants the same pixels both times.
 */
#include "platform/a11y/accessibility.h"
#include "tests/support/accessible.h"
#include "tests/support/records.h"
#include "tests/ui/window_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <array>
#include <set>
#include <vector>

namespace {

// Goes by the accessible state and not by what can be seen: a control covered by another still
// counts as showing, and its description tells the difference.
bool showing(TControl &control)
{
    const QAccessible::State state = accessibleOf(control)->state();
    return !state.invisible && !state.offscreen;
}

// What a screen reader reads of the window: the accessibility layer on, as a reader turns it.
class ScreenReaderTest : public WindowTest
{
protected:
    // The layer goes on before the base set-up and off after the base tear-down, so it is active
    // for the whole of both. With level as the one word, each test knows which letters hit.
    void SetUp() override
    {
        QAccessible::setActive(true);
        writeFile("HANGMAN.txt", "1\r\nlevel\r\n");
        writeFile("dontopen.txt", recordsTable("1", "10", "99"));
        WindowTest::SetUp();
        form->Csound.setChecked(false);
    }
    // The setting belongs to the whole process, so it is switched off again for tests that expect
    // the layer off.
    void TearDown() override
    {
        WindowTest::TearDown();
        QAccessible::setActive(false);
    }

    void tick() { form->Timer1.deliverTick(); }
    // Calls the handler directly, without a mouse click, so a test can play a round without
    // showing the window. It ends with one tick delivered.
    void begin()
    {
        form->startClick(&form->start);
        tick();
    }
    // Runs the letter's own click handler, then one tick. Tests read the board or the announcement
    // after it, when both steps are done.
    void guess(TButton &letter)
    {
        letter.OnClick(&letter);
        tick();
    }
};

TEST_F(ScreenReaderTest, TheWindowIsAFrameAndTheGaugesTellValueAndRange)
{
    EXPECT_EQ(accessibleOf(*form)->role(), QAccessible::Window);
    begin();
    struct Case
    {
        TGauge &gauge;
        int current, minimum, maximum;
    };
    // The values expected right after begin(), with one tick delivered and no letter guessed:
    // ManCount stands at its maximum of 10, and TimeCount at 1.
    const std::array<Case, 3> cases{
        {{form->percent, 0, 0, 100}, {form->ManCount, 10, 0, 10}, {form->TimeCount, 1, 0, 10}}};
    for (const Case &c : cases) {
        QAccessibleInterface *gauge = accessibleOf(c.gauge);
        EXPECT_EQ(gauge->role(), QAccessible::ProgressBar)
            << gauge->text(QAccessible::Name).toStdString();
        QAccessibleValueInterface *value = gauge->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), c.current);
        EXPECT_EQ(value->minimumValue().toInt(), c.minimum);
        EXPECT_EQ(value->maximumValue().toInt(), c.maximum);
    }
}

// A covered control shows as ever (a screen reader that caches the state would miss a change
// of it) and says in its description what covers it.
TEST_F(ScreenReaderTest, OnlyTheTopStageIsUncoveredAndEachTellsWhatItDraws)
{
    show();
    begin();
    // None of the three letters is in level, so three stages are drawn.
    for (TButton *miss : {&form->buta, &form->butb, &form->butc})
        guess(*miss);
    const std::array<TImage *, 11> pictures{&form->Image4, &form->man1, &form->man2, &form->man3,
        &form->man4, &form->man5, &form->man6, &form->man7, &form->man8, &form->man9, &form->man10};
    // Index 0 is the bare floor and index k is stage k, so after three misses indexes 0 to 3 show
    // and 4 to 10 stay hidden.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(showing(*pictures[i]), i <= 3) << "stage " << i;
    EXPECT_EQ(accessibleOf(form->man3)->text(QAccessible::Description), "gallows: head and body");
    EXPECT_EQ(accessibleOf(form->man2)->text(QAccessible::Description),
        "under gallows stage 3, unavailable");
    // Stage 10 is still hidden here, yet its description can already be read.
    EXPECT_EQ(accessibleOf(form->man10)->text(QAccessible::Description), "hanged");
}

TEST_F(ScreenReaderTest, ControlsUnderBeginOrTheAboutPanelSayWhatCoversThem)
{
    show();
    const auto description = [this](TControl &control) {
        return accessibleOf(control)->text(QAccessible::Description).toStdString();
    };
    EXPECT_EQ(description(form->buta), "under Begin, unavailable");
    EXPECT_EQ(description(form->Button1), "under Begin, unavailable");
    EXPECT_TRUE(showing(form->buta));
    EXPECT_EQ(description(form->start), "");
    // The word "unavailable" stands in the description alone; the state of a covered button does
    // not say disabled.
    EXPECT_FALSE(accessibleOf(form->buta)->state().disabled);

    form->BAboutClick(&form->BAbout);
    // The list's type is written out because the controls are of different classes, and no common
    // pointer type could be deduced from them.
    for (TControl *under : std::initializer_list<TControl *>{&form->score, &form->start,
             &form->Image4, &form->percent, &form->BHelp, &form->BAbout, &form->Csound})
        EXPECT_EQ(description(*under), "under about panel, unavailable") << nameOf(under->widget());
    EXPECT_EQ(description(form->Edit3), "");
    EXPECT_TRUE(showing(form->About));
    // A click on the panel closes it, after which the descriptions go back to what they were
    // without a cover.
    form->AboutClick(&form->About);
    EXPECT_EQ(description(form->score), "");
    EXPECT_EQ(description(form->Image4), "gallows: the bare floor");
}

// The board as a review of the window reads it: each spot its letter, "blank" for "?", an
// unused spot nothing; what the boxes show is unchanged.
TEST_F(ScreenReaderTest, SpotsReadTheirLettersAndBlank)
{
    show();
    begin();
    guess(form->bute);
    // The spots of level after the guess e, followed by the sixth spot, which a word of five
    // letters leaves unused.
    const std::array<const char *, 6> read{"blank", "E", "blank", "E", "blank", ""};
    const auto board = form->spots();
    for (std::size_t i = 0; i < read.size(); ++i) {
        QAccessibleInterface *spot = accessibleOf(*board[i]);
        EXPECT_EQ(spot->text(QAccessible::Value).toStdString(), read[i]) << "spot " << i + 1;
        QAccessibleTextInterface *text = spot->textInterface();
        ASSERT_NE(text, nullptr);
        // The text interface has to agree with the value: 5 characters for "blank", though the box
        // itself holds a single "?".
        EXPECT_EQ(text->characterCount(), static_cast<int>(std::string(read[i]).size()));
        EXPECT_EQ(text->text(0, -1).toStdString(), read[i]);
        // Every character lies over the whole box, so the spots make one line.
        if (text->characterCount() > 0) {
            EXPECT_EQ(text->characterRect(0), spot->rect());
        } else {
            // Off every screen, yet with the box's size, which a sizeless one would not be.
            EXPECT_FALSE(
                spot->rect().intersects(QGuiApplication::primaryScreen()->virtualGeometry()))
                << "spot " << i + 1;
            EXPECT_EQ(spot->rect().size(), qobject_cast<QWidget *>(spot->object())->size())
                << "spot " << i + 1;
        }
    }
    EXPECT_EQ(form->spot2.text(), "e");
    EXPECT_EQ(form->spot1.text(), "?");
}

// A spot comes into the review when a longer word uses it and leaves it when a shorter one does
// not: its place is asked for afresh, nothing of an earlier round stays.
TEST_F(ScreenReaderTest, SpotsBeyondEachRoundsWordLeaveTheReview)
{
    show();
    // The virtual geometry spans the whole desktop, so a spot outside it lies on no monitor.
    const QRect screens = QGuiApplication::primaryScreen()->virtualGeometry();
    // The lengths go 5, 9, 5, 9, so spots 6 to 9 come into use, fall out of it and come back. A
    // place remembered from an earlier round would show in the third or fourth pass.
    for (const char *word : {"level", "crocodile", "level", "crocodile"}) {
        writeFile("HANGMAN.txt", std::string("1\r\n") + word + "\r\n");
        begin();
        const auto board = form->spots();
        for (std::size_t i = 0; i < board.size(); ++i) {
            QAccessibleInterface *spot = accessibleOf(*board[i]);
            const bool used = i < std::string(word).size();
            EXPECT_EQ(spot->text(QAccessible::Value).toStdString(), used ? "blank" : "")
                << word << ", spot " << i + 1;
            // The two checks together leave no middle way: a used spot lies wholly on the screens,
            // and an unused one does not touch them even in part.
            EXPECT_EQ(screens.contains(spot->rect()), used) << word << ", spot " << i + 1;
            EXPECT_EQ(spot->rect().intersects(screens), used) << word << ", spot " << i + 1;
            // A sizeless place counts as on screen to Orca 48 and later.
            EXPECT_EQ(spot->rect().size(), qobject_cast<QWidget *>(spot->object())->size())
                << word << ", spot " << i + 1;
        }
    }
}

// The link is checked from both ends, from the value to its label and from the label back to its
// value. The count is asserted first, because the lines after it read the first entry.
TEST_F(ScreenReaderTest, ValueBoxesAreLabelledByTheBoxBesideThem)
{
    struct Case
    {
        TEdit &value;
        TEdit &label;
        const char *name;
    };
    const std::array<Case, 4> cases{{{form->score, form->Edit29, "Score:"},
        {form->Gleft, form->Edit17, "Guesses Left:"}, {form->time, form->Edit2, "Time in seconds:"},
        {form->toptime, form->Edit23, "Top time in tenths of a second:"}}};
    for (const Case &c : cases) {
        QAccessibleInterface *value = accessibleOf(c.value);
        EXPECT_EQ(value->text(QAccessible::Name).toStdString(), c.name);
        const auto labels = value->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << c.name;
        EXPECT_EQ(labels[0].first->object(), c.label.widget()) << c.name;
        const auto labelled = accessibleOf(c.label)->relations(QAccessible::Labelled);
        ASSERT_EQ(labelled.size(), 1) << c.name;
        EXPECT_EQ(labelled[0].first->object(), c.value.widget()) << c.name;
    }
}

// The box's colour alone drives the description: red brings the request for a name, and the window
// colour takes it away again. No round has to be played for it.
TEST_F(ScreenReaderTest, ARedNameBoxSaysANewRecordWaitsForAName)
{
    QAccessibleInterface *holder = accessibleOf(form->toptimename);
    EXPECT_TRUE(holder->text(QAccessible::Description).isEmpty());
    form->toptimename.setColor(clRed);
    EXPECT_EQ(holder->text(QAccessible::Description), "new record: type your name here");
    form->toptimename.setColor(clWindow);
    EXPECT_TRUE(holder->text(QAccessible::Description).isEmpty());
}

// While the round runs, the answer box still offers a text interface, but one with no characters,
// and its value is empty. A double click on Gleft uncovers the word, and the same interface then
// gives it out.
TEST_F(ScreenReaderTest, TheHiddenAnswerCannotBeRead)
{
    begin();
    QAccessibleInterface *answer = accessibleOf(form->answer);
    ASSERT_NE(answer->textInterface(), nullptr);
    EXPECT_EQ(answer->textInterface()->characterCount(), 0);
    EXPECT_TRUE(answer->textInterface()->text(0, 5).isEmpty());
    EXPECT_TRUE(answer->text(QAccessible::Value).isEmpty());
    // The box offers no interface for editing either.
    EXPECT_EQ(answer->editableTextInterface(), nullptr);

    form->GleftDblClick(&form->Gleft);
    EXPECT_EQ(answer->textInterface()->text(0, 5), "level");
    EXPECT_EQ(answer->text(QAccessible::Value), "level");
}

TEST_F(ScreenReaderTest, EachGuessAndEachEndIsAnnounced)
{
    begin();
    guess(form->butx);
    EXPECT_EQ(lastAnnouncement(), "Miss: X. Board: blank blank blank blank blank. 9 guesses left.");
    // A hit leaves the count of guesses where the miss put it, at 9.
    guess(form->bute);
    EXPECT_EQ(lastAnnouncement(), "Hit: E. Board: blank E blank E blank. 9 guesses left.");
    // With e on the board, l fills spots 1 and 5 and v fills spot 3, which completes level and
    // wins the round.
    guess(form->butl);
    guess(form->butv);
    EXPECT_EQ(lastAnnouncement(), "You won the round.");

    begin();
    // Answers Yes to whatever box comes up, so that giving up goes through without a person.
    ScriptedPerson yes{[](const SeenBox &) { return mrYes; }};
    form->Button1Click(&form->Button1);
    EXPECT_EQ(lastAnnouncement(), "You gave up the round.");
}

// Nothing of the layer may show: with it on and every interface made, the window's pixels
// are those it has with the layer off.
TEST(AccessibilityPixels, TheWindowLooksTheSameWithAScreenReader)
{
    // Builds a fresh form for each picture, so nothing carries over from one to the other but the
    // setting of the layer. The grab is taken before the layer is switched off.
    const auto picture = [](bool reader) {
        QAccessible::setActive(reader);
        TForm1 form;
        // A tick between building and grabbing could change one picture and not the other.
        form.Timer1.setEnabled(false);
        form.showWindow();
        if (reader) {
            for (QObject *child : form.widget()->children()) {
                // Not every child object has an accessible interface, so a null one is passed
                // over. Asking for the state makes the interface do some work before the grab.
                if (QAccessibleInterface *control = QAccessible::queryAccessibleInterface(child))
                    (void)control->state();
            }
            announce("Miss: X.");
            // The colour is changed and then put back, so the description is exercised while the
            // box should end up looking as it began.
            form.toptimename.setColor(clRed);
            form.toptimename.setColor(clWindow);
        }
        const QImage image = form.widget()->grab().toImage();
        QAccessible::setActive(false);
        return image;
    };
    const QImage plain = picture(false);
    const QImage read = picture(true);
    // Two null images would compare equal, so a failed grab must not pass for a match.
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, read);
}

TEST_F(ScreenReaderTest, TheLastGuessAndTheLostWordAreAnnounced)
{
    begin();
    const std::string board = "Board: blank blank blank blank blank. ";
    // Nine letters that are not in level; e is left out because it would hit.
    const char misses[] = "abcdfghij";
    const std::string left[] = {"9 guesses left.", "8 guesses left.", "7 guesses left.",
        "6 guesses left.", "5 guesses left.", "4 guesses left.", "3 guesses left.",
        "2 guesses left.", "1 guess left."};
    for (int m = 0; m < 9; ++m) {
        // The letter's distance from a picks its button, so f gives 5. Below, taking 32 away turns
        // a lower-case ASCII letter into its capital: 97 for a becomes 65 for A.
        guess(*form->letterPad()[misses[m] - 'a']);
        EXPECT_EQ(lastAnnouncement(),
            "Miss: " + std::string(1, char(misses[m] - 32)) + ". " + board + left[m]);
    }
    // The tenth miss ends the round, so the last announcement is the lost word and no longer the
    // miss of K.
    guess(form->butk);
    EXPECT_EQ(lastAnnouncement(), "You lost the round. The word was level.");
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    // The last guess's text is kept by the object it was shown on.
    std::set<QString> kept;
    // The names of all the announcing objects are gathered, as the text for K is no longer the
    // latest and may sit on any one of them.
    for (QAccessibleInterface *turn : announcers(*form))
        kept.insert(turn->text(QAccessible::Name));
    EXPECT_EQ(kept.count(QString::fromStdString("Miss: K. " + board + "No guesses left.")), 1u);
#endif
}

} // namespace
