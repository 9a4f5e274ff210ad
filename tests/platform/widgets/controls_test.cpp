/*
 * Drives the widget wrappers on real Qt windows and compares what a person would see with what the
 * program reads back. A typical test creates controls on a TestForm, sends input through the
 * widget driver, then checks the wrapper, the QWidget underneath or a grabbed picture. The form is
 * declared ahead of its controls, so the controls are destroyed first, while their window still
 * stands. Event handlers are lambdas that count or record into locals of the test, so those locals
 * must outlive the input.
 */
#include "platform/audio/media_player.h"
#include "platform/base/sysutils.h"
#include "platform/desktop/application.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_driver.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// A copy would share a widget that points back at the original, or delete a part twice.
template <typename T>
constexpr bool kNotCopyable = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T>;
// The fold joins the check for each listed type with &&, so one copyable type makes the whole
// constant false.
template <typename... Owner> constexpr bool kNoneCopyable = (kNotCopyable<Owner> && ...);
// Checked while compiling: a control that becomes copyable stops the build instead of failing a
// run.
static_assert(kNoneCopyable<TEdit, TButton, TCheckBox, TMemo, TImage, TTimer, TForm, TMediaPlayer>);

// The cast gives null for any other widget class, so tests that look through it rest on TEdit
// being a QLineEdit underneath.
QLineEdit *lineEdit(TEdit &edit) { return qobject_cast<QLineEdit *>(edit.widget()); }

class EditTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order of creation matters: the box made first gets the focus when the window is
        // shown, and Tab goes on to the second.
        edit.create(form, 8, 8, 200, 24);
        other.create(form, 8, 40, 200, 24);
    }

    // Stays the first member so that it is destroyed after the boxes placed on it.
    TestForm form;
    TEdit edit, other;
};

} // namespace

TEST_F(EditTest, TextIsAtMost255Bytes)
{
    // Of the 300 bytes the 45 past the limit are dropped without an error.
    edit.setText(std::string(300, 'w'));
    EXPECT_EQ(edit.text(), std::string(255, 'w'));
}

TEST_F(EditTest, EveryWindows1252ByteRoundTrips)
{
    std::string bytes;
    // The counter is an int because an 8-bit one could never exceed 0xFF and end the loop. It
    // yields 224 bytes, below the 255-byte limit, so nothing is cut.
    for (int b = 0x20; b <= 0xFF; ++b)
        bytes += static_cast<char>(b);
    edit.setText(bytes);
    EXPECT_EQ(edit.text(), bytes);
    EXPECT_EQ(lineEdit(edit)->text().left(3), "\x20\x21\x22");
    // The round trip alone would also pass with Latin-1, which maps 0x80 to U+0080. Finding the
    // euro sign proves the Windows-1252 table is used.
    EXPECT_TRUE(lineEdit(edit)->text().contains(QChar(0x20AC))); // the byte 0x80
}

TEST_F(EditTest, TypedTextWindows1252CannotHoldReadsAsQuestionMarks)
{
    // The first letter has no Windows-1252 byte and becomes a question mark; the other two become
    // 0x80 and 0xE9.
    typeUnicode(edit, QString::fromUtf8("ł€é"));
    EXPECT_EQ(edit.text(), "?\x80\xE9");
}

TEST_F(EditTest, SettingTheShownTextWritesNothing)
{
    edit.setText("topscore");
    int changes = 0;
    QObject::connect(lineEdit(edit), &QLineEdit::textChanged, [&] { ++changes; });
    // QLineEdit::setText moves the cursor to the end, so a cursor still at 3 of 8 shows that the
    // widget was not written to at all.
    lineEdit(edit)->setCursorPosition(3);
    edit.setText("topscore");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(lineEdit(edit)->cursorPosition(), 3);
    edit.setText("other");
    EXPECT_EQ(changes, 1);
}

TEST_F(EditTest, UserInputIsOneLineButProgramTextIsKept)
{
    edit.setText("x");
    // The literal is split after \x1a because the following e would otherwise be read as another
    // hex digit. Both line breaks and the 0x1A byte are dropped, and the rest joins the x already
    // there.
    pasteText(edit,
        QString::fromLatin1("ab\r\ncd\x1a"
                            "e\n"));
    EXPECT_EQ(edit.text(), "xabcde");
    // Line breaks that arrive as key presses are dropped just like pasted ones.
    typeText(edit, "f\rg\n");
    EXPECT_EQ(edit.text(), "xabcdefg");
    // Typing after the cut lands where the cursor stood.
    typeText(edit, "h");
    EXPECT_EQ(edit.text(), "xabcdefgh");

    // The filter applies to user input only: text set by the program keeps its line break and its
    // 0x1A byte.
    other.setText("one\ntwo\x1a");
    EXPECT_EQ(other.text(), "one\ntwo\x1a");
}

TEST_F(EditTest, ReadOnlyBoxTakesNoTyping)
{
    edit.setText("Top:");
    edit.setReadOnly(true);
    typeText(edit, "99");
    // Pasting reaches the box by another way than key presses, so it is tried separately.
    pasteText(edit, "99");
    EXPECT_EQ(edit.text(), "Top:");
    edit.setReadOnly(false);
    typeText(edit, "9");
    EXPECT_EQ(edit.text(), "Top:9");
}

TEST_F(EditTest, EnteredOtherThanByClickSelectsAllText)
{
    edit.setText("LETTERGRIM");
    other.setText("Letters Left:");
    // The window's activation gives the first box the focus without a mouse click, which is what
    // selects its text.
    showAndActivate(form);
    ASSERT_TRUE(lineEdit(edit)->hasFocus());
    EXPECT_EQ(lineEdit(edit)->selectedText(), "LETTERGRIM");

    pressKey(edit, Qt::Key_Tab);
    ASSERT_TRUE(lineEdit(other)->hasFocus());
    EXPECT_EQ(lineEdit(other)->selectedText(), "Letters Left:");

    // A click puts the cursor at a spot in the text, so entering this way must leave nothing
    // selected.
    click(edit);
    EXPECT_TRUE(lineEdit(edit)->hasFocus());
    EXPECT_FALSE(lineEdit(edit)->hasSelectedText());
}

TEST_F(EditTest, ActivatingTheWindowAgainSelectsTheFocusedBox)
{
    edit.setText("Lettergrim");
    showAndActivate(form);
    // Clears the selection made by the first activation. Without this the last check could pass on
    // a selection left over from before.
    click(edit);
    ASSERT_FALSE(lineEdit(edit)->hasSelectedText());
    // The second window takes the activation away, so showing the first one again is a real change
    // and not a repeat.
    TestForm second;
    showAndActivate(second);
    showAndActivate(form);
    EXPECT_EQ(lineEdit(edit)->selectedText(), "Lettergrim");
}

TEST_F(EditTest, SelectionShowsOnlyInTheFocusedBox)
{
    edit.setText("LETTERGRIM");
    showAndActivate(form);
    ASSERT_TRUE(lineEdit(edit)->hasSelectedText());
    // The script runs while the box is open, the only time at which the edit's window is inactive
    // here.
    ScriptedBoxes boxes([&](const SeenBox &) {
        // The box takes over activation.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QApplication::activeWindow() != form.widget(); }, 10000));
        // Looked at only after the wait, because the window system changes the active window in
        // its own time.
        EXPECT_FALSE(lineEdit(edit)->hasSelectedText());
        return mrOk;
    });
    MessageDlg("You won!", mtInformation);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The highlight must also go when the focus moves to another box while the window stays
    // active.
    pressKey(edit, Qt::Key_Tab);
    EXPECT_FALSE(lineEdit(edit)->hasSelectedText());
}

TEST_F(EditTest, BackgroundColourShowsAndReadsBack)
{
    EXPECT_EQ(edit.color(), clWindow);
    edit.setColor(clRed);
    EXPECT_EQ(edit.color(), clRed);
    // The point is the middle of the 200 by 24 box, clear of its border, and the box holds no text
    // that could cover it.
    EXPECT_EQ(grab(edit).pixelColor(100, 12), QColor(255, 0, 0));
    edit.setColor(clWindow);
    // clWindow is no fixed colour: it is looked up in the palette as Base.
    EXPECT_EQ(grab(edit).pixelColor(100, 12), QApplication::palette().color(QPalette::Base));
}

namespace {

struct ReachCase
{
    bool visible;
    bool enabled;
};

class HandlerReachTest : public testing::TestWithParam<ReachCase>
{
};

} // namespace

TEST_P(HandlerReachTest, OnlyAVisibleEnabledControlGetsItsEvent)
{
    const ReachCase &c = GetParam();
    // Both flags must hold for the handler to run, and then it must run exactly once: true and
    // true give 1, the other three pairs 0.
    const int expected = c.visible && c.enabled ? 1 : 0;
    TestForm form;
    TEdit edit;
    TButton button;
    TMemo memo;
    edit.create(form, 8, 8, 60, 24);
    button.create(form, 8, 40, 60, 30, "Begin");
    memo.create(form, 8, 80, 200, 100);
    // These stay null when no handler runs, which is why the senders are compared only where a
    // call is expected.
    TObject *editSender = nullptr, *buttonSender = nullptr, *memoSender = nullptr;
    int editCalls = 0, buttonCalls = 0, memoCalls = 0;
    edit.OnDblClick = [&](TObject *sender) { editSender = sender, ++editCalls; };
    button.OnClick = [&](TObject *sender) { buttonSender = sender, ++buttonCalls; };
    memo.OnClick = [&](TObject *sender) { memoSender = sender, ++memoCalls; };
    // The list names its element type because the three addresses have different types and must
    // all convert to the shared base.
    for (TControl *control : std::initializer_list<TControl *>{&edit, &button, &memo}) {
        control->setVisible(c.visible);
        control->setEnabled(c.enabled);
    }

    doubleClick(edit);
    click(button);
    click(memo);

    EXPECT_EQ(editCalls, expected);
    EXPECT_EQ(buttonCalls, expected);
    EXPECT_EQ(memoCalls, expected);
    if (expected) {
        EXPECT_EQ(editSender, &edit);
        EXPECT_EQ(buttonSender, &button);
        EXPECT_EQ(memoSender, &memo);
    }
}

INSTANTIATE_TEST_SUITE_P(States, HandlerReachTest,
    testing::Values(ReachCase{true, true}, ReachCase{false, true}, ReachCase{true, false},
        ReachCase{false, false}));

TEST(Controls, ASingleClickIsNoDoubleClickAndViceVersa)
{
    TestForm form;
    TEdit edit;
    TButton button;
    edit.create(form, 8, 8, 60, 24);
    button.create(form, 8, 40, 60, 30, "Begin");
    int doubles = 0, clicks = 0;
    edit.OnDblClick = [&](TObject *) { ++doubles; };
    button.OnClick = [&](TObject *) { ++clicks; };
    // Two separate clicks must not be taken together as one double click.
    click(edit);
    click(edit);
    // For a button a double click counts as two plain clicks, hence the 2 below.
    doubleClick(button);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, LaterCreatedControlIsOnTop)
{
    TestForm form;
    TButton under, over;
    TMemo cover;
    // The three overlap on purpose: (20, 160) lies in both buttons, and (310, 200) in the wide
    // button and the memo. Whoever records the click is the topmost visible one at that point.
    under.create(form, 8, 152, 33, 33, "Q");
    over.create(form, 8, 152, 321, 97, "Begin");
    cover.create(form, 300, 64, 200, 200);
    cover.hide();
    std::vector<std::string> clicked;
    under.OnClick = [&](TObject *) { clicked.push_back("Q"); };
    over.OnClick = [&](TObject *) { clicked.push_back("Begin"); };
    cover.OnClick = [&](TObject *) { clicked.push_back("About"); };

    clickAt(form, 20, 160);
    over.hide();
    clickAt(form, 20, 160);
    cover.show();
    clickAt(form, 310, 200); // over Begin's hidden right part and the cover
    // Showing a control again does not raise it: the memo was created later and still gets the
    // click.
    over.show();
    clickAt(form, 310, 200);

    EXPECT_EQ(clicked, (std::vector<std::string>{"Begin", "Q", "About", "About"}));
}

TEST(Controls, WindowUnderAModalBoxTakesNoClicks)
{
    TestForm form;
    TButton button;
    TEdit edit;
    button.create(form, 8, 8, 80, 30, "Begin");
    edit.create(form, 8, 50, 80, 24);
    int clicks = 0, doubles = 0;
    button.OnClick = [&](TObject *) { ++clicks; };
    edit.OnDblClick = [&](TObject *) { ++doubles; };
    showAndActivate(form);
    // The clicks are made from inside the script, while the box is open and blocks the window.
    ScriptedBoxes boxes([&](const SeenBox &) {
        click(button);
        doubleClick(edit);
        return mrOk;
    });
    MessageDlg("Help", mtInformation);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(doubles, 0);
    // The same click counts once the box is gone, so the zeros above came from the box and not
    // from a handler that was never reached.
    click(button);
    EXPECT_EQ(clicks, 1);
}

TEST(Controls, VisibilityIsTheControlsOwnFlag)
{
    TestForm form;
    TImage image;
    image.create(form, 0, 0, 10, 10);
    // The window has not been shown yet, so QWidget::isVisible would be false here. The control
    // reports its own flag instead.
    EXPECT_TRUE(image.isVisible());
    image.hide();
    EXPECT_FALSE(image.isVisible());
    form.showWindow();
    // Showing the window must not bring back a control that was hidden by itself.
    EXPECT_FALSE(image.isVisible());
    image.show();
    EXPECT_TRUE(image.isVisible());
    form.widget()->hide();
    EXPECT_TRUE(image.isVisible());
}

TEST(Controls, CaptionAmpersandIsNoShortcut)
{
    TestForm form;
    TButton button;
    TEdit edit;
    button.create(form, 8, 8, 80, 30, "&Begin");
    edit.create(form, 8, 50, 80, 24);
    int clicks = 0;
    button.OnClick = [&](TObject *) { ++clicks; };
    showAndActivate(form);
    click(edit);
    // Qt normally makes Alt+B the shortcut of a button labelled &Begin. It must do nothing here,
    // and neither must Return in the edit.
    pressKey(edit, Qt::Key_B, Qt::AltModifier);
    pressKey(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.caption(), "&Begin");
}

TEST(Controls, PictureShowsAtItsOwnSizeFromTheTopLeft)
{
    ScratchDir dir;
    // Smaller than the 30 by 20 control, so stretching or centring the picture would change the
    // pixels checked below.
    QImage red(10, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save("stage.png"));
    TestForm form;
    TImage image;
    image.create(form, 0, 0, 30, 20);
    image.loadPicture("stage.png");
    const QImage shown = grab(image);
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    // (9, 5) is the last pixel of the 10 by 6 picture; (10, 5) and (9, 6) are the first ones
    // outside it to the right and below.
    EXPECT_EQ(shown.pixelColor(9, 5), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(9, 6), QColor(Qt::red));
}

// Pictures are held in fewer bits where that loses nothing; what shows is the file's pixels.
TEST(Controls, PictureShowsExactlyTheFilesPixels)
{
    struct Case
    {
        const char *name;
        std::function<QRgb(int x, int y)> pixel;
    };
    const Case cases[] = {
        {"black_and_white", [](int x, int y) { return (x + y) % 3 ? 0xffffffffu : 0xff000000u; }},
        {"two_greys", [](int x, int y) { return (x * y) % 5 ? 0xff404040u : 0xffc0c0c0u; }},
        {"three_colours",
            [](int x, int) { return x % 3 == 0 ? 0xffff0000u
                                 : x % 3 == 1  ? 0xff000000u
                                               : ~0u; }},
        {"thousands_of_colours", [](int x, int y) { return qRgb(x * 8, y * 12, (x * y) % 256); }},
        {"one_colour", [](int, int) { return 0xff123456u; }},
        {"256_colours", [](int x, int y) { return qRgb((x + 29 * y) % 256, 7, 9); }},
        {"257_colours",
            [](int x, int y) {
                // The index runs from 0 to 256 and is split into red and blue. Index 256 becomes
                // red 0, blue 1 and so differs from index 0, giving one colour more than 8 bits
                // can number.
                return qRgb((x + 29 * y) % 257 % 256, 7, (x + 29 * y) % 257 / 256);
            }},
    };
    ScratchDir dir;
    TestForm form;
    for (const Case &c : cases) {
        // A width that leaves part of a byte at each row's end, one bit a pixel.
        QImage file(29, 21, QImage::Format_RGB32);
        // x + 29 * y takes every value from 0 to 608 once, so the 256- and 257-colour cases really
        // contain all their colours.
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x)
                file.setPixel(x, y, c.pixel(x, y));
        ASSERT_TRUE(file.save("stage.png")) << c.name;
        TImage image;
        image.create(form, 0, 0, 29, 21);
        image.loadPicture("stage.png");
        // QImage compares formats as well as pixels, so the grabbed picture is first brought to
        // the format of the file's image.
        EXPECT_EQ(grab(image).convertToFormat(QImage::Format_RGB32), file) << c.name;
    }
}

TEST(Controls, MissingOrBrokenPictureRaises)
{
    ScratchDir dir;
    TestForm form;
    TImage image;
    image.create(form, 0, 0, 30, 20);
    // Caught by hand because the error code is checked too, not just the type.
    try {
        image.loadPicture("man1.png");
        FAIL() << "no error for a missing picture";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.errorCode(), IoCode::FileNotFound);
    }
    // This file exists but does not decode, so the failure comes from its content and not from
    // opening it.
    writeFile("man2.png", "not a picture");
    EXPECT_THROW(image.loadPicture("man2.png"), Exception);
}

TEST(Controls, MemoWrapsWithoutScrollBarsUnderAnArrow)
{
    TestForm form;
    TMemo memo;
    memo.create(form, 8, 64, 120, 200);
    // Either run of 40 letters is too wide for 120 pixels, so the first line has to wrap; the line
    // break starts a second paragraph.
    memo.setLines(std::string(40, 'w') + " " + std::string(40, 'w') + "\nsecond");
    auto *edit = qobject_cast<QPlainTextEdit *>(memo.widget());
    form.showWindow();
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(edit->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(edit->verticalScrollBar()->isVisible());
    // A move without a pressed button, sent to the viewport because that is the part of the memo
    // under the pointer.
    QMouseEvent hover(QEvent::MouseMove, QPointF(20, 8), QPointF(20, 8), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(edit->viewport(), &hover);
    EXPECT_EQ(edit->viewport()->cursor().shape(), Qt::ArrowCursor);
    // Blocks are counted by line breaks, so wrapping does not add to the 2; the wrapped rows show
    // up only in the first block's layout.
    EXPECT_EQ(edit->blockCount(), 2);
    EXPECT_GE(edit->document()->firstBlock().layout()->lineCount(), 2);
}

TEST(Colours, PlainColoursAreBgrAndSystemColoursFollowThePalette)
{
    EXPECT_EQ(colorToRgb(clRed), 0xFF0000u);
    EXPECT_EQ(colorToRgb(clBlue), 0x0000FFu);
    EXPECT_EQ(colorToRgb(clYellow), 0xFFFF00u);
    // The lowest byte is red: 0x56 moves to the top and 0x12 to the bottom, giving 0x563412.
    EXPECT_EQ(colorToRgb(0x123456), 0x563412u);
    const QPalette palette = QApplication::palette();
    // QColor::rgb carries the alpha in its top byte, which the mask removes before comparing.
    EXPECT_EQ(colorToRgb(clWindow), palette.color(QPalette::Base).rgb() & 0xFFFFFFu);
    EXPECT_EQ(colorToRgb(clWindowText), palette.color(QPalette::Text).rgb() & 0xFFFFFFu);
    EXPECT_EQ(colorToRgb(clBtnFace), palette.color(QPalette::Button).rgb() & 0xFFFFFFu);
}

TEST(Window, ClientAreaIsTheOuterBoundsLessTheFrame)
{
    TestForm form;
    form.showWindow();
    QWidget *window = form.widget();
    // The size of the frame is known only once the window system has put the window on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    const QRect frame = window->frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(40, 30));
    EXPECT_EQ(frame.size(), QSize(552, 380));
    EXPECT_EQ(window->size(), QSize(552, 380) - (frame.size() - window->geometry().size()));
    EXPECT_EQ(form.caption(), "Test");
    // The window's background takes the palette's Base colour, not its usual Window colour.
    EXPECT_EQ(
        window->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(QApplication::style()->name(), "fusion");
}

TEST(Window, ClosingTheWindowEndsTheMessageLoop)
{
    TestForm form;
    form.showWindow();
    const auto close = [&] { form.widget()->close(); };
    // Queued so that the close is carried out by the running loop. Called directly, it would close
    // the window before run() had started.
    QMetaObject::invokeMethod(form.widget(), close, Qt::QueuedConnection);
    EXPECT_EQ(Application::run(), 0);
}
