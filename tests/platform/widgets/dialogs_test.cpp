/*
 * Opens real message boxes and checks their look, the answer handed back to the caller and the way
 * errors become boxes. MessageDlg blocks until its box is answered, so a ScriptedBoxes is set up
 * first; its script runs while the box is open and returns the answer. Whatever is to be known
 * about the live box must be copied out inside the script, since the box is gone when the call
 * returns. The tests then compare those copies with the record in ScriptedBoxes::shown.
 */
#include "platform/base/sysutils.h"
#include "platform/desktop/application.h"
#include "platform/widgets/dialogs.h"
#include "tests/platform/platform_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// The defaults are what a reader gets when no box is open, so a missing box fails the comparisons
// instead of crashing the test.
struct LiveBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
};

// What the person sees: read off the box that is open on the screen.
LiveBox readOpenBox()
{
    LiveBox live;
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box)
        return live;
    live.caption = box->windowTitle();
    live.text = box->text();
    live.icon = box->icon();
    // Labels are taken in the order Qt returns them, which need not be the order on the screen.
    for (QAbstractButton *button : box->buttons())
        live.buttons << button->text();
    // True only for a box that is modal and actually showing.
    live.modal = box->isModal() && box->isVisible();
    return live;
}

// Counted on the screen, not by the stand-in that answers them.
int visibleBoxes()
{
    int visible = 0;
    // Each term is a bool that adds 0 or 1; other windows, such as the form, and hidden boxes add
    // 0.
    for (QWidget *window : QApplication::topLevelWidgets())
        visible += qobject_cast<QMessageBox *>(window) && window->isVisible();
    return visible;
}

// Needs an open box. sendEvent delivers at once, so the box has already handled the key when this
// returns.
void sendToOpenBox(int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::activeModalWidget(), &press);
}

// The answer is what the script gives and the result what MessageDlg must return; they differ
// where the box is closed without a button. The button labels must be listed in sorted order.
struct BoxCase
{
    TMsgDlgType type;
    TModalResult answer;
    TModalResult result;
    const char *caption;
    QMessageBox::Icon icon;
    QStringList buttons;
};

class MessageDlgTest : public testing::TestWithParam<BoxCase>
{
};

// What the person at the screen sees of a box.
struct BoxLook
{
    QRect frame;
    QColor face;
    QColor text;
    const QWindow *owner = nullptr; // what X11's WM_TRANSIENT_FOR and xdg_toplevel's parent name
};

// Opens a box, copies its look while it is open and answers OK. If no box is found the frame stays
// invalid, which callers can test for.
BoxLook showBox(const std::string &text)
{
    BoxLook look;
    ScriptedBoxes boxes([&look](const SeenBox &) {
        const QWidget *box = QApplication::activeModalWidget();
        if (box) {
            look.frame = box->frameGeometry();
            look.face = box->palette().color(QPalette::Window);
            look.text = box->palette().color(QPalette::WindowText);
            // A widget has no window handle until its native window exists, so the handle is
            // checked before its owner is asked for.
            look.owner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        }
        return mrOk;
    });
    MessageDlg(text, mtInformation);
    return look;
}

TEST(MessageBox, CentredOnItsWindowAndWideEnoughForItsCaption)
{
    TestForm form;
    form.showWindow();
    // The box is placed by the window's frame, so the window must be on the screen before either
    // is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.widget()));
    const QRect window = form.widget()->frameGeometry();
    for (const char *text :
        {"You won!", "You have got a new high score! The new fastest time is 1.5"}) {
        const BoxLook look = showBox(text);
        ASSERT_TRUE(look.frame.isValid()) << text;
        // One pixel of tolerance, because QRect::center rounds to whole pixels and the two sizes
        // may be odd and even.
        EXPECT_LE(std::abs(look.frame.center().x() - window.center().x()), 1) << text;
        EXPECT_LE(std::abs(look.frame.center().y() - window.center().y()), 1) << text;
        // A title bar cut "Information" to "Infor... tion" at 180 px and showed it whole at 244.
        EXPECT_GE(look.frame.width(), 240) << text;
        EXPECT_EQ(look.owner, form.widget()->windowHandle()) << text;
    }
}

TEST(MessageBox, KeepsItsLightColoursUnderADarkDesktop)
{
    const QPalette before = QApplication::palette();
    // Set before the window and box are made, so that both come up under the dark palette.
    QApplication::setPalette(QPalette(QColor(220, 220, 220), QColor(36, 36, 36)));
    TestForm form;
    form.showWindow();
    const BoxLook look = showBox("You won!");
    // The palette belongs to the whole application, so it is put back before the checks and later
    // tests do not inherit the dark one.
    QApplication::setPalette(before);
    EXPECT_EQ(look.face, QColor(239, 239, 239));
    EXPECT_EQ(look.text, QColor(Qt::black));
}

} // namespace

TEST_P(MessageDlgTest, ShowsItsKindAndMapsTheAnswer)
{
    const BoxCase &c = GetParam();
    TestForm form;
    form.showWindow();
    LiveBox live;
    ScriptedBoxes boxes([&](const SeenBox &) {
        live = readOpenBox();
        return c.answer;
    });

    EXPECT_EQ(MessageDlg("Do it?", c.type), c.result);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, c.caption);
    // Depth counts from 1, so this is a box with no other box around it.
    EXPECT_EQ(boxes.shown[0].depth, 1);
    EXPECT_TRUE(live.modal);
    EXPECT_EQ(live.caption, c.caption);
    EXPECT_EQ(live.text, "Do it?");
    EXPECT_EQ(live.icon, c.icon);
    QStringList buttons = live.buttons;
    // Sorted so that the order in which Qt lists the buttons does not matter.
    buttons.sort();
    EXPECT_EQ(buttons, c.buttons);
    EXPECT_EQ(visibleBoxes(), 0);
}

// The mrNone rows close the box without a button: one that offers only OK then returns mrOk, and a
// Yes/No box returns mrNo.
INSTANTIATE_TEST_SUITE_P(Kinds, MessageDlgTest,
    testing::Values(
        BoxCase{mtInformation, mrOk, mrOk, "Information", QMessageBox::Information, {"&OK"}},
        BoxCase{mtInformation, mrNone, mrOk, "Information", QMessageBox::Information, {"&OK"}},
        BoxCase{mtWarning, mrYes, mrYes, "Warning", QMessageBox::Warning, {"&No", "&Yes"}},
        BoxCase{mtWarning, mrNo, mrNo, "Warning", QMessageBox::Warning, {"&No", "&Yes"}},
        // The close box.
        BoxCase{mtWarning, mrNone, mrNo, "Warning", QMessageBox::Warning, {"&No", "&Yes"}}));

TEST(MessageDlg, EscapeNeverAnswersYes)
{
    TestForm form;
    form.showWindow();
    ScriptedBoxes boxes([](const SeenBox &) {
        sendToOpenBox(Qt::Key_Escape);
        return mrYes; // too late: the box is closed already
    });
    // The script's late mrYes makes this telling: had Escape not closed the box, the result would
    // be mrYes.
    EXPECT_EQ(MessageDlg("Reset?", mtWarning), mrNo);
}

TEST(MessageDlg, EnterAnswersTheFirstButton)
{
    TestForm form;
    form.showWindow();
    ScriptedBoxes boxes([](const SeenBox &) {
        sendToOpenBox(Qt::Key_Return);
        return mrNo;
    });
    // Yes is the first button. The script answers mrNo afterwards, so mrYes can only have come
    // from the Return key.
    EXPECT_EQ(MessageDlg("Reset?", mtWarning), mrYes);
}

TEST(MessageDlg, TextIsPlainWindows1252)
{
    LiveBox live;
    ScriptedBoxes boxes([&](const SeenBox &) {
        live = readOpenBox();
        return mrOk;
    });
    MessageDlg("<b>caf\xE9</b>", mtInformation);
    EXPECT_EQ(live.text, QString::fromUtf8("<b>café</b>"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "<b>caf\xE9</b>");
}

TEST(MessageDlg, BoxesOpenedInsideABoxNest)
{
    std::vector<int> openInside;
    ScriptedBoxes boxes([&](const SeenBox &box) {
        // Counted before the next box is opened, so the numbers are stored from the outermost box
        // inwards.
        openInside.push_back(visibleBoxes());
        // The call re-enters this script: depth 1 opens 2, and 2 opens 3, which opens nothing and
        // is answered first. Without the limit the boxes would nest without end.
        if (box.depth < 3)
            MessageDlg("inner", mtInformation);
        return mrOk;
    });
    MessageDlg("outer", mtWarning);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].depth, 1);
    EXPECT_EQ(boxes.shown[1].depth, 2);
    EXPECT_EQ(boxes.shown[2].depth, 3);
    EXPECT_EQ(openInside, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(visibleBoxes(), 0);
}

TEST(ErrorReport, StopIconTitleCaptionAndAPeriodAlwaysAppended)
{
    struct Case
    {
        std::string message;
        std::string shown;
    };
    // The period is added without looking at the text, so a message that has one ends in two and
    // an empty message shows a single period.
    const Case cases[] = {
        {"'x' is not a valid integer value", "'x' is not a valid integer value."},
        {"Ends in a period.", "Ends in a period.."},
        {"", "."},
    };
    for (const Case &c : cases) {
        LiveBox live;
        // Made anew for each case, so the record starts empty and the count of 1 holds every time.
        ScriptedBoxes boxes([&](const SeenBox &) {
            live = readOpenBox();
            return mrOk;
        });
        showErrorReport(Exception(c.message));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.shown);
        // An error report carries the program's title, whereas a MessageDlg box is captioned with
        // its kind.
        EXPECT_EQ(boxes.shown[0].caption, Application::title());
        EXPECT_EQ(boxes.shown[0].type, mtError);
        EXPECT_EQ(live.icon, QMessageBox::Critical);
        // The label has no ampersand here, unlike the &OK of an information box.
        EXPECT_EQ(live.buttons, QStringList{"OK"});
    }
    // The test program's own name, as the report's caption takes it.
    EXPECT_EQ(Application::title(), "test_platform_widgets");
}

TEST(Dispatch, ReportsOurErrorsAndLetsOthersThrough)
{
    ScriptedBoxes boxes([](const SeenBox &) { return mrOk; });
    bool after = false;
    // The throw leaves the handler at once, so the assignment behind it must not run; dispatch
    // itself returns normally after showing the report.
    dispatch([&] {
        throw EInOutError(IoCode::FileNotFound);
        after = true;
    });
    EXPECT_FALSE(after);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File not found.");

    // An exception from outside the program's own family passes through to the caller, and the
    // count stays at 1 because no box is shown for it.
    EXPECT_THROW(dispatch([] { throw std::runtime_error("not ours"); }), std::runtime_error);
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// An allocation that fails inside a handler is reported like any other error, and the next
// handler runs as usual.
TEST(Dispatch, ReportsAFailedAllocation)
{
    ScriptedBoxes boxes([](const SeenBox &) { return mrOk; });
    bool after = false;
    dispatch([&] {
        // As the allocator throws it; a real refusal would stop a sanitized build instead.
        throw std::bad_alloc();
        after = true;
    });
    EXPECT_FALSE(after);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Out of memory.");
    EXPECT_EQ(boxes.shown[0].type, mtError);
    // A second handler goes through dispatch after the failure, runs to its end and adds no box.
    dispatch([&] { after = true; });
    EXPECT_TRUE(after);
    EXPECT_EQ(boxes.shown.size(), 1u);
}
