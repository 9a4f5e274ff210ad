/*
 * Drives the real window with synthetic mouse and key events and checks the controls around the
 * game itself: the tab chain, which control lies on top where several overlap, the answer box, the
 * Help box and the About panel. Points are in the window's client coordinates, and most
 * expectations follow from the rectangles and creation order set in the TForm1 constructor, so a
 * change of layout there shows up here. Clicks pass through the window rather than to a chosen
 * control, which lets a covering control take them. The fixture's clock is stopped, so time moves
 * only when a test delivers a tick, and message boxes are answered by script and collected in
 * boxes.
 */
#include "tests/support/records.h"
#include "tests/support/widget_driver.h"
#include "tests/ui/window_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <set>

namespace {

class SideCommandsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base SetUp creates the form, so it has to run before anything touches it; the window
        // is shown last, because focus and hit tests need it visible and active.
        WindowTest::SetUp();
        form->Csound.setChecked(false);
        show();
    }
};

TEST_F(SideCommandsTest, FocusStartsOnTheBannerWithItsTextSelected)
{
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "Edit3");
    EXPECT_EQ(qobject_cast<QLineEdit *>(form->Edit3.widget())->selectedText(), "LETTERGRIM");
}

TEST_F(SideCommandsTest, TabVisitsEveryShownControlAndSelectsEachBox)
{
    // These are the controls the constructor hides. They stay in tabOrder(), but Qt passes over
    // hidden widgets when Tab is pressed.
    const std::set<std::string> hidden = {
        "Button27", "answer", "MediaPlayer1", "Button2", "Cwait", "About"};
    std::vector<std::string> expected;
    for (const std::string &name : tabOrder())
        if (!hidden.count(name))
            expected.push_back(name);

    // The control that already has the focus is the first visit, so n expected controls need n - 1
    // presses of Tab; the press after the loop proves the chain closes.
    std::vector<std::string> visited{nameOf(QApplication::focusWidget())};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        visited.push_back(nameOf(focus));
        if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << nameOf(focus);
        }
    }
    EXPECT_EQ(visited, expected);
    QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "Edit3") << "the chain wraps round";
}

TEST_F(SideCommandsTest, OnlyTheCountAndTwoNameBoxesTakeTyping)
{
    const std::set<std::string> typeable = {"Lleft", "toptimename", "topGleftName"};
    // The answer box is editable too, but it is hidden here and so skipped.
    for (QLineEdit *edit : window()->findChildren<QLineEdit *>()) {
        if (!edit->isVisible())
            continue;
        const QString before = edit->text();
        // Focus by mouse doesn't select the text as Tab would, and end(false) drops any selection,
        // so the 7 is appended. Each box must change exactly when it is in the set, which also
        // catches a box that wrongly refuses typing.
        edit->setFocus(Qt::MouseFocusReason);
        edit->end(false);
        QTest::keyClicks(edit, "7");
        EXPECT_EQ(edit->text() != before, typeable.count(nameOf(edit)) == 1) << nameOf(edit);
    }
}

TEST_F(SideCommandsTest, BeginCoversTheLetterPadAndTakesItsClicks)
{
    // The pattern wants one character after a lower-case "but", so it finds the 26 letters and not
    // Button1, Button2 or Button27.
    for (QWidget *w : window()->findChildren<QWidget *>(QRegularExpression("^but.$")))
        EXPECT_EQ(controlAt(w->geometry().center()), form->start.widget()) << nameOf(w);
    EXPECT_EQ(controlAt(centreOf(form->Button1)), form->start.widget());

    writeFile("HANGMAN.txt", "1\r\nApple\r\n");
    writeFile("dontopen.txt", readFile(sourcePath("data/dontopen.txt")));
    doubleClickAt(centreOf(form->Gleft));
    // Begin still covers Q at this moment, so this click starts the round. The drawn word then
    // shows in lower case, "Apple" as "apple".
    clickAt(centreOf(form->butq));
    EXPECT_FALSE(form->start.isVisible());
    EXPECT_TRUE(form->butq.isEnabled()) << "the click went to Begin, not to Q";
    EXPECT_TRUE(form->answer.isVisible());
    EXPECT_EQ(form->answer.text(), "apple");
    EXPECT_TRUE(boxes.empty());
}

// Each parameter names a control whose centre lies under the open panel. BHelp and Csound would
// leave a trace if the click got through: a message box or a changed check mark.
class AboutCoverTest : public SideCommandsTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(AboutCoverTest, AboutTakesTheClickMeantForTheControlBeneath)
{
    QWidget *beneath = window()->findChild<QWidget *>(GetParam());
    ASSERT_NE(beneath, nullptr);
    clickAt(centreOf(form->BAbout));
    ASSERT_TRUE(form->About.isVisible());
    EXPECT_EQ(controlAt(beneath->geometry().center()), form->About.widget());

    // With BAbout as the parameter this is a second click on the same spot, and it must close the
    // panel rather than open it again.
    clickAt(beneath->geometry().center());
    EXPECT_FALSE(form->About.isVisible());
    EXPECT_FALSE(form->Csound.isChecked()) << "the Sound box kept its state";
    EXPECT_TRUE(boxes.empty()) << "no Help box";
}

INSTANTIATE_TEST_SUITE_P(
    Beneath, AboutCoverTest, testing::Values("BHelp", "BAbout", "Csound", "ManCount", "Image4"));

TEST_F(SideCommandsTest, AboutLeavesOnlyTheBannerAndAnswerUncovered)
{
    doubleClickAt(centreOf(form->Gleft));
    clickAt(centreOf(form->BAbout));
    EXPECT_EQ(controlAt({250, 30}), form->Edit3.widget());
    EXPECT_EQ(controlAt({250, 52}), form->answer.widget());
    EXPECT_EQ(controlAt({250, 66}), form->About.widget());
    // The panel's last pixel: 8 + 529 - 1 = 536 across and 64 + 281 - 1 = 344 down.
    EXPECT_EQ(controlAt({536, 344}), form->About.widget());
}

TEST_F(SideCommandsTest, AnswerLiesOverTheBannerAndTheTopsOfTheMiddleSpots)
{
    EXPECT_EQ(controlAt({250, 52}), form->Edit3.widget());
    doubleClickAt(centreOf(form->Gleft));
    ASSERT_TRUE(form->answer.isVisible());
    EXPECT_EQ(form->answer.text(), "") << "no round has been played";

    // Points on either side of the answer's edges. It spans x 184 to 344 and y 48 to 71, so row 47
    // is still the banner, row 72 belongs to the spots, and x 182 and 346 miss it on the left and
    // right.
    const struct
    {
        QPoint point;
        TControl &control;
    } cases[] = {{{186, 48}, form->answer}, {{250, 56}, form->answer}, {{250, 47}, form->Edit3},
        {{186, 71}, form->answer}, {{186, 72}, form->spot5}, {{340, 64}, form->answer},
        {{340, 72}, form->spot9}, {{346, 66}, form->spot9}, {{182, 66}, form->spot5}};
    for (const auto &c : cases)
        EXPECT_EQ(nameOf(controlAt(c.point)), nameOf(c.control.widget()))
            << c.point.x() << "," << c.point.y();
}

TEST_F(SideCommandsTest, DoubleClicksShowAndHideTheAnswer)
{
    doubleClickAt(centreOf(form->Gleft));
    EXPECT_TRUE(form->answer.isVisible());
    doubleClickAt(centreOf(form->Gleft));
    EXPECT_TRUE(form->answer.isVisible()) << "showing it again changes nothing";

    writeFile("dontopen.txt", readFile(sourcePath("data/dontopen.txt")));
    doubleClickAt(centreOf(form->topGleft));
    EXPECT_TRUE(form->answer.isVisible()) << "the box beside Top: is the reset, not the answer";
    // The script answers a warning with No, so the reset is asked for but declined.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, mtWarning);

    doubleClickAt(centreOf(form->Edit26));
    EXPECT_FALSE(form->answer.isVisible());
    doubleClickAt(centreOf(form->Edit26));
    EXPECT_FALSE(form->answer.isVisible());
}

TEST_F(SideCommandsTest, HelpNamesTheHelpFileInAnInformationBox)
{
    clickAt(centreOf(form->BHelp));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Information");
    EXPECT_EQ(boxes[0].text, "If you need help then read help.txt");
    EXPECT_EQ(boxes[0].type, mtInformation);
    EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"&OK"});
    EXPECT_EQ(person.openBoxes(), 0);
    EXPECT_FALSE(form->About.isVisible());
    EXPECT_FALSE(form->answer.isVisible());
}

TEST_F(SideCommandsTest, AboutShowsAndHidesDuringARound)
{
    writeFile("HANGMAN.txt", "1\r\npear\r\n");
    writeFile("dontopen.txt", readFile(sourcePath("data/dontopen.txt")));
    clickAt(centreOf(form->start));
    ASSERT_TRUE(form->state.playing);
    clickAt(centreOf(form->BAbout));
    EXPECT_TRUE(form->About.isVisible());
    // Ten ticks of a tenth of a second make the one second expected below.
    for (int i = 0; i < 10; ++i)
        form->Timer1.deliverTick();
    EXPECT_EQ(form->time.text(), "1") << "the clock runs under the panel";
    clickAt({100, 100});
    EXPECT_FALSE(form->About.isVisible());
    EXPECT_TRUE(form->state.playing);
}

TEST_F(SideCommandsTest, TextTypedIntoTheAnswerChangesNothing)
{
    writeFile("HANGMAN.txt", "1\r\npear\r\n");
    writeFile("dontopen.txt", kUnbeatableTable);
    // Presses each letter on the pad and then delivers one tick, so the game can act on a letter
    // before the next is pressed. Only 'a' to 'z' may be passed, as the character is turned into
    // an index.
    const auto play = [&](const std::string &letters) {
        for (char c : letters) {
            clickAt(centreOf(*form->letterPad()[c - 'a']));
            form->Timer1.deliverTick();
        }
    };
    clickAt(centreOf(form->start));
    doubleClickAt(centreOf(form->Gleft));
    typeText(form->answer, "zzz");
    ASSERT_EQ(form->answer.text(), "pearzzz") << "the box takes typing";
    play("z");
    EXPECT_EQ(form->Gleft.text(), "9") << "z is not in the word drawn";
    play("pea");
    EXPECT_TRUE(boxes.empty());
    play("r");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You won!");
    form->Timer1.deliverTick();

    boxes.clear();
    clickAt(centreOf(form->start));
    EXPECT_EQ(form->answer.text(), "pear") << "Begin puts the word back";
    typeText(form->answer, "bcdf");
    // Ten letters, none of them in "pear", use up all ten guesses. Had the typed "bcdf" joined the
    // word, four of them would have been hits and the count would not reach 0.
    play("bcdfghijkl");
    EXPECT_EQ(form->Gleft.text(), "0");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "You lost! The word was pear");
}

} // namespace

namespace {

// Without a mouse: the focused About panel closes on Space or Return as on a click, and the
// focus goes on from it as after a click; a covered control takes no key but Tab.
TEST_F(SideCommandsTest, KeysCloseTheAboutPanelAndCoveredControlsIgnoreThem)
{
    // Both passes start with the panel hidden, which the previous pass must have left so.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        form->BAboutClick(&form->BAbout);
        ASSERT_TRUE(form->About.isVisible());
        // The focus is put on the covered button by force; from there Tab leads to BAbout, then to
        // the panel.
        form->BHelp.widget()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->BHelp.widget(), Qt::Key_Space);
        EXPECT_TRUE(form->About.isVisible()) << "Help under the panel answered a key";
        QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(nameOf(QApplication::focusWidget()), "BAbout");
        QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(nameOf(QApplication::focusWidget()), "About");
        QTest::keyClick(form->About.widget(), key);
        EXPECT_FALSE(form->About.isVisible()) << key;
        QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
        EXPECT_EQ(nameOf(QApplication::focusWidget()), "Edit1") << key;
    }
    // Give up under Begin is not pressed by its key.
    auto *giveUp = qobject_cast<QAbstractButton *>(form->Button1.widget());
    int clicks = 0;
    QObject::connect(giveUp, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    giveUp->setFocus(Qt::TabFocusReason);
    QTest::keyClick(giveUp, Qt::Key_Space);
    EXPECT_EQ(clicks, 0);
    // With the handler gone, the counter connected above is all that records the press.
    form->Button1.OnClick = nullptr; // no box to answer
    form->start.hide();
    giveUp->setFocus(Qt::TabFocusReason);
    QTest::keyClick(giveUp, Qt::Key_Space);
    EXPECT_EQ(clicks, 1) << "Give up, uncovered, answers its key";
}

} // namespace
