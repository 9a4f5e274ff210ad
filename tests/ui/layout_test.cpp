/*
 * Compares a newly built form with its expected layout: places, texts, flags, fonts, stacking and
 * tab order. The kControls table feeds one parameterised test per row and also supplies the labels
 * for the check that texts fit their boxes. The twelve spots and the letter pad are regular enough
 * to be checked by formula instead. A few tests go beyond the starting state, delivering a timer
 * tick or playing a round by clicking keys, to show that the controls are wired to the right
 * values.
 */
#include "tests/support/records.h"
#include "tests/support/widget_driver.h"
#include "tests/ui/window_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <set>
#include <string>

namespace {

using LayoutTest = WindowTest;

using Member = TControl &(*)(TForm1 &);
// Expands to two initialisers, so it has to stand where a struct declares name and then member.
// MEMBER(Edit3) gives "Edit3" and a function returning f.Edit3. The lambda captures nothing and so
// converts to a plain function pointer, which lets a static table name controls before any form
// exists.
#define MEMBER(name) #name, [](auto &f) -> TControl & { return f.name; }

enum class Kind { Picture, Gauge, Edit, Button, CheckBox, Memo, Player };
// Separate bits, so they combine: kChecked | kHidden is 5. With 0 a control is expected to be
// visible, editable and unchecked.
enum Flag : unsigned { kHidden = 1, kReadOnly = 2, kChecked = 4 };

struct ControlCase
{
    const char *name;
    Member member;
    Kind kind;
    int left, top, width, height;
    // Compared for edits, buttons and check boxes only; for the other kinds the value is not
    // looked at.
    const char *text;
    unsigned flags;
};

// GoogleTest finds this by argument type and prints the control's name for a failing row instead
// of the struct's raw bytes.
void PrintTo(const ControlCase &c, std::ostream *os) { *os << c.name; }

// Every control but the spots and the letter pad, in creation order.
const ControlCase kControls[] = {
    {MEMBER(Image4), Kind::Picture, 336, 120, 153, 201, "", 0},
    {MEMBER(man1), Kind::Picture, 336, 120, 153, 201, "", kHidden},
    {MEMBER(man10), Kind::Picture, 336, 120, 153, 201, "", kHidden},
    {MEMBER(percent), Kind::Gauge, 288, 120, 41, 25, "", 0},
    {MEMBER(ManCount), Kind::Gauge, 496, 64, 41, 257, "", 0},
    {MEMBER(TimeCount), Kind::Gauge, 96, 256, 25, 25, "", 0},
    {MEMBER(Edit3), Kind::Edit, 24, 8, 497, 49, "LETTERGRIM", kReadOnly},
    {MEMBER(score), Kind::Edit, 176, 120, 33, 25, "0", kReadOnly},
    {MEMBER(outof), Kind::Edit, 248, 120, 33, 25, "0", kReadOnly},
    {MEMBER(Edit16), Kind::Edit, 8, 120, 81, 24, "Letters Left:", kReadOnly},
    {MEMBER(Edit17), Kind::Edit, 8, 288, 97, 24, "Guesses Left:", kReadOnly},
    {MEMBER(Gleft), Kind::Edit, 104, 288, 25, 24, "0", kReadOnly},
    {MEMBER(Edit19), Kind::Edit, 208, 120, 41, 24, "out of", kReadOnly},
    {MEMBER(Edit2), Kind::Edit, 8, 256, 41, 24, "Time:", kReadOnly},
    {MEMBER(time), Kind::Edit, 48, 256, 41, 24, "0", kReadOnly},
    {MEMBER(Edit23), Kind::Edit, 128, 256, 33, 24, "Top:", kReadOnly},
    {MEMBER(toptime), Kind::Edit, 160, 256, 33, 24, "", kReadOnly},
    {MEMBER(Edit26), Kind::Edit, 136, 288, 33, 24, "Top:", kReadOnly},
    {MEMBER(topGleft), Kind::Edit, 168, 288, 25, 24, "", kReadOnly},
    {MEMBER(Edit29), Kind::Edit, 120, 120, 49, 24, "Score:", kReadOnly},
    {MEMBER(Button27), Kind::Button, 520, 16, 17, 25, "Button27", kHidden},
    {MEMBER(Button1), Kind::Button, 248, 216, 65, 33, "Give up", 0},
    {MEMBER(start), Kind::Button, 8, 152, 321, 97, "Begin", 0},
    {MEMBER(answer), Kind::Edit, 184, 48, 161, 24, "", kHidden},
    {MEMBER(toptimename), Kind::Edit, 200, 256, 129, 24, "", 0},
    {MEMBER(topGleftName), Kind::Edit, 200, 288, 129, 24, "", 0},
    {MEMBER(MediaPlayer1), Kind::Player, 472, 24, 29, 30, "", kHidden},
    {MEMBER(Button2), Kind::Button, 520, 32, 17, 25, "Button2", kHidden},
    {MEMBER(Csound), Kind::CheckBox, 480, 328, 57, 17, "Sound", kChecked},
    {MEMBER(Cwait), Kind::CheckBox, 464, 40, 49, 17, "wait", kChecked | kHidden},
    {MEMBER(Lleft), Kind::Edit, 88, 120, 25, 24, "26", 0},
    {MEMBER(BHelp), Kind::Button, 408, 328, 57, 17, "Help", 0},
    {MEMBER(BAbout), Kind::Button, 344, 328, 57, 17, "About", 0},
    {MEMBER(Edit1), Kind::Edit, 8, 320, 97, 24, "Wins in a row:", kReadOnly},
    {MEMBER(Winrow), Kind::Edit, 104, 320, 25, 24, "0", kReadOnly},
    {MEMBER(Edit5), Kind::Edit, 136, 320, 33, 24, "Top:", kReadOnly},
    {MEMBER(topWinrow), Kind::Edit, 168, 320, 25, 24, "", kReadOnly},
    {MEMBER(topWinrowName), Kind::Edit, 200, 320, 129, 24, "", kReadOnly},
    {MEMBER(About), Kind::Memo, 8, 64, 529, 281, "", kHidden | kReadOnly},
};

// The key's name, checked below, tells whether the pad holds it in its place.
TButton &letterButton(TForm1 &f, char letter) { return *f.letterPad()[letter - 'a']; }

const char *const kKeyboardRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

QString textOf(const QWidget *widget)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

class ControlLayoutTest : public WindowTest, public testing::WithParamInterface<ControlCase>
{
};

TEST_P(ControlLayoutTest, StartsAsLaidOut)
{
    const ControlCase &c = GetParam();
    TControl &control = c.member(*form);
    QWidget *w = control.widget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), window());
    EXPECT_EQ(w->objectName().toStdString(), c.name);
    EXPECT_EQ(w->geometry(), QRect(c.left, c.top, c.width, c.height));
    // Asks the control and not the widget, because a QWidget counts as visible only once its
    // window is shown, and this test does not show it.
    EXPECT_EQ(control.isVisible(), !(c.flags & kHidden));
    EXPECT_FALSE(w->accessibleName().isEmpty());

    switch (c.kind) {
    case Kind::Edit: {
        auto *edit = qobject_cast<QLineEdit *>(w);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().toStdString(), c.text);
        EXPECT_EQ(edit->isReadOnly(), bool(c.flags & kReadOnly));
        break;
    }
    case Kind::Button:
        ASSERT_NE(qobject_cast<QPushButton *>(w), nullptr);
        EXPECT_EQ(textOf(w).toStdString(), c.text);
        break;
    case Kind::CheckBox: {
        auto *box = qobject_cast<QCheckBox *>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), c.text);
        EXPECT_EQ(box->isChecked(), bool(c.flags & kChecked));
        break;
    }
    // The memo's text is left to AboutPanelHoldsItsEightLines.
    case Kind::Memo: {
        auto *memo = qobject_cast<QPlainTextEdit *>(w);
        ASSERT_NE(memo, nullptr);
        EXPECT_TRUE(memo->isReadOnly());
        break;
    }
    case Kind::Player:
        break;
    case Kind::Picture:
    case Kind::Gauge:
        EXPECT_EQ(w->focusPolicy() & Qt::TabFocus, 0) << "pictures and gauges are no tab stops";
        break;
    }
}

// The control's name ends the test's name, as in StartsAsLaidOut/Edit3. GoogleTest needs these
// names to be unique, so a control may have only one row.
INSTANTIATE_TEST_SUITE_P(Controls, ControlLayoutTest, testing::ValuesIn(kControls),
    [](const testing::TestParamInfo<ControlCase> &info) { return std::string(info.param.name); });

// The gauges' settings from the layout, and what they draw with them: a border of black where
// it has one, the pie without; the bar of guesses left blue once it is full.
TEST_F(LayoutTest, GaugesStartAsLaidOut)
{
    struct Case
    {
        const char *name;
        TGauge &gauge;
        TGaugeKind kind;
        std::int32_t maximum;
        TColor fore, back;
        bool border;
    };
    const Case cases[] = {
        {"percent", form->percent, gkText, 100, clBlack, clWhite, true},
        {"ManCount", form->ManCount, gkVerticalBar, 10, clBlue, clBtnFace, true},
        {"TimeCount", form->TimeCount, gkPie, 10, clRed, clBlue, false},
    };
    const QRgb black = qRgb(0, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.gauge.kind(), c.kind);
        EXPECT_EQ(c.gauge.minValue(), 0);
        EXPECT_EQ(c.gauge.maxValue(), c.maximum);
        EXPECT_EQ(c.gauge.progress(), 0);
        EXPECT_EQ(c.gauge.foreColor(), c.fore);
        EXPECT_EQ(c.gauge.backColor(), c.back);
        const QImage look = grab(c.gauge);
        ASSERT_FALSE(look.isNull());
        // The mask drops the alpha byte, leaving 0xRRGGBB to compare with black.
        const QRgb corner = look.pixel(0, 0) & 0xFFFFFF;
        EXPECT_EQ(corner == (black & 0xFFFFFF), c.border) << std::hex << corner;
    }
    // ManCount has a maximum of 10, so once the tick has carried this text over, the bar is full
    // and blue from top to bottom.
    form->Gleft.setText("10");
    form->Timer1.deliverTick();
    const QImage bar = grab(form->ManCount);
    // Rows near the top and the bottom, clear of the percentage in the middle.
    const qreal ratio = bar.devicePixelRatio();
    // The grab is in device pixels while these positions are in layout units. At a ratio of 2,
    // column 20 and row 240 are read at 40 and 480.
    for (const int y : {3, 20, 240, 253})
        EXPECT_EQ(bar.pixel(qRound(20 * ratio), qRound(y * ratio)) & 0xFFFFFF, 0x0000FFu)
            << "row " << y;
}

TEST_F(LayoutTest, SpotsStandInOneRowSharingTheirEdges)
{
    for (int k = 1; k <= 12; ++k) {
        // Each spot's name, checked here, tells whether the form's list holds it in its place.
        TEdit &spot = *form->spots()[k - 1];
        auto *edit = qobject_cast<QLineEdit *>(spot.widget());
        ASSERT_NE(edit, nullptr) << k;
        EXPECT_EQ(edit->objectName(), QStringLiteral("spot%1").arg(k));
        // Spots are 41 wide but only 40 apart, so neighbours share one pixel column: spot 1 covers
        // 8 to 48 and spot 2 starts at 48. Spot 12 starts at 448.
        EXPECT_EQ(edit->geometry(), QRect(8 + 40 * (k - 1), 64, 41, 48)) << k;
        EXPECT_TRUE(edit->isReadOnly()) << k;
        EXPECT_TRUE(edit->text().isEmpty()) << k;
        EXPECT_TRUE(spot.isVisible()) << k;
    }
}

TEST_F(LayoutTest, LetterPadIsAKeyboardUnderBegin)
{
    for (int row = 0; row < 3; ++row) {
        const std::string keys = kKeyboardRows[row];
        for (std::size_t i = 0; i < keys.size(); ++i) {
            TButton &key = letterButton(*form, keys[i]);
            const char capital = static_cast<char>(keys[i] - 'a' + 'A');
            EXPECT_EQ(key.widget()->objectName().toStdString(), std::string("but") + keys[i]);
            EXPECT_EQ(key.caption(), std::string(1, capital));
            // Each row is shifted 8 to the right of the one above, and keys 33 wide stand 32 apart
            // to share an edge. For "m", row 2 and index 6, the left is 8 + 16 + 192 = 216 and the
            // top is 216.
            EXPECT_EQ(
                key.widget()->geometry(), QRect(8 + 8 * row + 32 * int(i), 152 + 32 * row, 33, 33))
                << capital;
            EXPECT_TRUE(key.isVisible() && key.isEnabled()) << capital;
            // The fit is exact, so moving either side breaks it: "p" ends at column 328 and the
            // bottom row at 248, which are also the last column and row of the start button.
            EXPECT_TRUE(form->start.widget()->geometry().contains(key.widget()->geometry()));
        }
    }
    EXPECT_TRUE(form->start.widget()->geometry().contains(form->Button1.widget()->geometry()));
}

// Keys found on the screen by name, not through the form's own lists: a key must guess the
// letter it shows and grey out itself, not another key.
TEST_F(LayoutTest, EachKeyGuessesItsOwnLetterAndGreysItself)
{
    writeFile("HANGMAN.txt", "1\r\nquiz\r\n");
    writeFile("dontopen.txt", kDefaultTable);
    show();
    clickAt(centreOf(form->start));
    ASSERT_TRUE(form->state.playing);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        auto *key = window()->findChild<QPushButton *>(QStringLiteral("but") + QLatin1Char(letter));
        ASSERT_NE(key, nullptr) << letter;
        // Also catches an earlier click that greyed a key still to come.
        ASSERT_TRUE(key->isVisible() && key->isEnabled()) << letter;
        clickAt(key->geometry().center());
        EXPECT_EQ(form->state.guess, std::string(1, letter));
        EXPECT_FALSE(key->isEnabled()) << letter;
    }
}

TEST_F(LayoutTest, CreationOrderIsTheStackingOrder)
{
    std::vector<std::string> stack;
    // Qt keeps child widgets in stacking order, bottom first, and raise() or lower() moves them
    // within this list. Children without an object name are skipped.
    for (QObject *child : window()->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->objectName().isEmpty())
            stack.push_back(nameOf(w));
    EXPECT_EQ(stack, kCreationOrder);
}

TEST_F(LayoutTest, TabChainRunsInTabPositions)
{
    const std::vector<std::string> expected = tabOrder();
    const std::set<std::string> named(expected.begin(), expected.end());
    std::vector<std::string> chain;
    QWidget *w = form->Edit3.widget();
    // The focus chain is a ring that also holds widgets outside the expected list, so names are
    // filtered and the walk ends on returning to Edit3. The size limit stops it at one name too
    // many, which is enough to fail the comparison.
    do {
        if (named.count(nameOf(w)))
            chain.push_back(nameOf(w));
        w = w->nextInFocusChain();
    } while (w != form->Edit3.widget() && chain.size() <= expected.size());
    EXPECT_EQ(chain, expected);
    // Being in the focus chain does not make a widget a tab stop; its focus policy decides that.
    for (const std::string &name : expected)
        EXPECT_TRUE(window()->findChild<QWidget *>(QString::fromStdString(name))->focusPolicy()
            & Qt::TabFocus)
            << name;
}

// Its place on the screens at hand: tests/ui/look_test.cpp.
TEST_F(LayoutTest, WindowHasItsCaptionSizeAndRunningClock)
{
    EXPECT_EQ(form->caption(), "Lettergrim");
    show();
    // Includes the title bar and borders, which Qt knows only after the window is shown.
    EXPECT_EQ(window()->frameGeometry().size(), QSize(552, 380));
    // The inner area must hold the outermost controls: ManCount reaches 496 + 41 = 537 across, and
    // Csound 328 + 17 = 345 down.
    EXPECT_GE(window()->width(), 537);
    EXPECT_GE(window()->height(), 345);
    // A second form shows the timer as construction leaves it, whatever has been done to the
    // fixture's own.
    TForm1 fresh;
    EXPECT_TRUE(fresh.Timer1.isEnabled());
}

TEST_F(LayoutTest, AboutPanelHoldsItsEightLines)
{
    auto *memo = qobject_cast<QPlainTextEdit *>(form->About.widget());
    ASSERT_NE(memo, nullptr);
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // Has to stop the test on failure, since the indexes below rely on it. A line break at the end
    // of the text would count as a ninth, empty line.
    ASSERT_EQ(lines.size(), 8) << memo->toPlainText().toStdString();
    EXPECT_EQ(lines[0], "About:");
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[2].endsWith(QLatin1Char(','))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].contains(QLatin1Char('@')));
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_TRUE(lines[6].endsWith(QLatin1Char(','))) << lines[6].toStdString();
    EXPECT_TRUE(lines[7].endsWith(QLatin1String(". "))) << lines[7].toStdString();
}

std::set<QString> embeddedFamilies()
{
    std::set<QString> families;
    // Qt hands out application font ids from 0 and returns an empty list for an unused one, so
    // probing past the last is harmless. Fonts with an id of 16 or more would not be found.
    for (int id = 0; id < 16; ++id)
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            families.insert(family);
    return families;
}

struct FontCase
{
    const char *name;
    Member member;
    const char *family;
    int pixelSize;
};

TEST_F(LayoutTest, TextIsInTheEmbeddedFaces)
{
    const std::set<QString> embedded = embeddedFamilies();
    const FontCase cases[] = {{MEMBER(spot1), "Comic Neue", 29}, {MEMBER(spot12), "Comic Neue", 29},
        {MEMBER(Edit3), "Comic Neue", 35}, {MEMBER(Edit16), "Roboto", 13},
        {MEMBER(start), "Roboto", 13}, {MEMBER(Csound), "Roboto", 13},
        {MEMBER(About), "Roboto", 13}};
    for (const FontCase &c : cases) {
        // QFontInfo describes the font actually matched, so a substitute shows up here where QFont
        // would only repeat the family asked for.
        const QFontInfo info(c.member(*form).widget()->font());
        EXPECT_EQ(info.family().toStdString(), c.family) << c.name;
        EXPECT_TRUE(embedded.count(info.family())) << c.name;
        EXPECT_EQ(info.pixelSize(), c.pixelSize) << c.name;
        EXPECT_TRUE(info.bold()) << c.name;
    }
}

TEST_F(LayoutTest, LabelsFitTheirBoxes)
{
    for (const ControlCase &c : kControls) {
        auto *edit = qobject_cast<QLineEdit *>(c.member(*form).widget());
        if (!edit || edit->text().isEmpty() || c.flags & kHidden)
            continue;
        QStyleOptionFrame option;
        option.initFrom(edit);
        // initFrom() does not fill in the frame width, and the style needs it to work out the
        // space inside the frame.
        option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
        // QLineEdit keeps 2 pixels clear on either side of its text.
        const int room =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room) << c.name;
    }
}

} // namespace
