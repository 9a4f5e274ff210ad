/*
 * Holds the real window to the exact look and focus expected on each desktop, in device pixels
 * where resolution matters. The look tests grab widgets into images and compare them with the
 * gauges' own pictures, with the asset files scaled the same way, or with a second window built
 * under a dark palette. The focus tests start a round with a known word, click letters, deliver
 * timer ticks by hand, and then send keys to the native window to see which control, if any, takes
 * them. Sizes written here are logical and are multiplied by the device pixel ratio before they
 * meet an image.
 */
#include "tests/support/records.h"
#include "tests/ui/window_fixture.h"
#include "ui/gauge_render.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <cmath>
#include <map>
#include <set>
#include <string>

// The window on the desktops people run: other screens, device pixel ratios, dark themes, and
// the focus as the classic platform keeps it. CTest runs this file's tests again at device
// pixel ratios 1.5 and 2 and on two monitors (tests/CMakeLists.txt).

namespace {

using WindowLookTest = WindowTest;

// Widget sizes are logical and grabbed images are in device pixels, so the tests multiply by this
// factor before comparing the two. It is 1, 1.5 or 2 in the CTest runs.
qreal ratio() { return qApp->devicePixelRatio(); }

// Builds the key looked up in kPlaces, one "WxH+X+Y" for each screen, joined by spaces in Qt's
// order. The figures are the available geometry in logical pixels, so a 2400x1800 screen at ratio
// 2 reads "1200x900+0+0". A desktop panel that reserves space would change the key, and no place
// would be found.
std::string screensNow()
{
    QStringList screens;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        screens
            << QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }
    return screens.join(QLatin1Char(' ')).toStdString();
}

// Images of different formats do not compare equal in Qt, so a grab is brought to RGB32, and
// whatever it is compared with must be converted to RGB32 too.
QImage grabOf(const TControl &control)
{
    return control.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the pixels of each colour. Alpha is forced to opaque so that the keys equal the values
// qRgb() gives, and the tests can look colours up by them.
std::map<QRgb, int> colourCounts(const QImage &image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    return counts;
}

// Counts the dark pixels, those whose grey value is below 128. That takes in the darker half of a
// smoothed letter edge, so text counts as ink whatever its smoothing.
int inkOf(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// --- the place ---------------------------------------------------------------------------------

// Each screen layout the tests run on (the primary first), and where the window's frame goes.
const std::map<std::string, QPoint> kPlaces = {
    // The offscreen platform's own screen is too narrow for the window's usual place.
    {"800x800+0+0", {248, 186}},
    {"2400x1800+0+0", {262, 186}},
    {"1600x1200+0+0", {262, 186}}, // 1.5 x
    {"1200x900+0+0", {262, 186}}, // 2 x
    // A primary monitor right of a lower laptop screen: the place is the primary's.
    {"2560x1440+1920+0 1920x1080+0+360", {2182, 186}},
};

// The expected size is logical and so holds at each ratio. On the 800 pixel screen the window just
// fits: 248 + 552 = 800, where the usual 262 would end at 814. On the two monitors the usual place
// counts from the primary's left edge: 1920 + 262 = 2182.
TEST_F(WindowLookTest, OpensAtItsPlaceOnThePrimaryMonitor)
{
    show();
    const auto place = kPlaces.find(screensNow());
    // Stops here on an unknown layout, since the lines below read through the iterator.
    ASSERT_NE(place, kPlaces.end()) << "no place known for the screens " << screensNow();
    EXPECT_EQ(window()->frameGeometry().topLeft(), place->second);
    EXPECT_EQ(window()->frameGeometry().size(), QSize(552, 380));
    const QRect monitor = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(monitor.contains(window()->frameGeometry())) << "the whole window on it";
}

// --- the pictures and the gauges at the device's resolution ------------------------------------

TEST_F(WindowLookTest, GaugesShowTheirDrawingAtTheDevicesResolution)
{
    show();
    form->Timer1.deliverTick();
    for (const TGauge *gauge : {&form->percent, &form->ManCount, &form->TimeCount}) {
        const QImage picture = gaugePicture(*gauge);
        const QSize size = gauge->widget()->size();
        // A gauge's picture must already have the control's size in device pixels. If it were
        // drawn at the logical size, Qt would have to stretch it on a dense screen, and the grab
        // below would differ from it.
        EXPECT_EQ(
            picture.size(), QSize(qRound(size.width() * ratio()), qRound(size.height() * ratio())))
            << nameOf(gauge->widget());
        // The picture must also carry the ratio, or Qt would take its device pixels for logical
        // ones and draw it too large.
        EXPECT_EQ(picture.devicePixelRatio(), ratio());
        EXPECT_EQ(grabOf(*gauge), picture.convertToFormat(QImage::Format_RGB32))
            << nameOf(gauge->widget());
    }
}

// One picture to check: the base name of its asset file, the form's member that shows it, and
// whether red belongs in it.
struct PictureCase
{
    const char *name;
    // A pointer to member, so that a case names the control without needing a form; the test
    // applies it to its own form with .* later.
    TImage TForm1::*picture;
    bool red;
};

// The stages hidden at the start are read only when they first show: each shows exactly its
// file, scaled by the picture's own rule.
TEST_F(WindowLookTest, StagesShowTheirFilesOnceShown)
{
    // Raised before use, so the first control is compared with man1.png. The test therefore relies
    // on stages() giving the controls in the order of their numbers.
    int stage = 0;
    for (TImage *picture : form->stages()) {
        const std::string name = "man" + std::to_string(++stage);
        QImage source(QString::fromStdString(sourcePath("assets/" + name + ".png").string()));
        ASSERT_FALSE(source.isNull()) << name;
        source = source.convertToFormat(QImage::Format_RGB32);
        const QSize device(qRound(source.width() * ratio()), qRound(source.height() * ratio()));
        // At ratio 1 the file is compared untouched. Otherwise it is scaled without smoothing,
        // which repeats source pixels and mixes no new colours; a smooth scaling here would differ
        // along every line's edge.
        if (device != source.size())
            source = source.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        ASSERT_FALSE(picture->isVisible()) << name;
        picture->show();
        // The control is a little larger than its picture, so the part compared is cut from the
        // top left corner at the picture's size in device pixels.
        EXPECT_EQ(grabOf(*picture).copy(QRect(QPoint(0, 0), device)), source) << name;
        picture->hide();
    }
}

// Looks for two kinds of damage from scaling: a blended shade, which would add a colour to the
// set, and lines grown too thick or too thin, which would change the count of their pixels.
TEST_F(WindowLookTest, PicturesKeepOnlyTheirThreeColoursWhenScaled)
{
    const PictureCase cases[] = {{"Image4", &TForm1::Image4, false}, {"man9", &TForm1::man9, false},
        {"man10", &TForm1::man10, true}};
    for (const PictureCase &c : cases) {
        TImage &picture = (*form).*c.picture;
        picture.show();
        const QImage shown = grabOf(picture);
        QImage source(
            QString::fromStdString(sourcePath(std::string("assets/") + c.name + ".png").string()));
        source = source.convertToFormat(QImage::Format_RGB32);
        // Converting a null image gives a null image, so a file that could not be read is still
        // caught after the conversion.
        ASSERT_FALSE(source.isNull()) << c.name;
        // The control measures 153 x 201 logical pixels, a little more than its picture. At ratio
        // 1.5 that is 229.5 x 301.5, which rounds to 230 x 302.
        ASSERT_EQ(shown.size(), QSize(qRound(153 * ratio()), qRound(201 * ratio()))) << c.name;

        std::map<QRgb, int> counts = colourCounts(shown);
        const std::map<QRgb, int> original = colourCounts(source);
        std::set<QRgb> colours;
        for (const auto &[colour, count] : counts)
            colours.insert(colour);
        // The sets must be equal, so a missing colour fails as well as an extra one: man10 has to
        // show some red, and the other two none.
        std::set<QRgb> expected{qRgb(255, 255, 255), qRgb(0, 0, 0)};
        if (c.red)
            expected.insert(qRgb(255, 0, 0));
        EXPECT_EQ(colours, expected) << c.name << ": " << colours.size() << " colours";
        // Each source pixel becomes about ratio x ratio device pixels.
        for (QRgb ink : {qRgb(0, 0, 0), qRgb(255, 0, 0)}) {
            const auto it = original.find(ink);
            if (it == original.end())
                continue;
            // The count grows with the area: 1000 black pixels at ratio 1.5 should become about
            // 2250, and the 3% margin then allows 67.5 either way. The margin is there because at
            // a fractional ratio some source pixels are repeated more often than others.
            const double scaled = it->second * ratio() * ratio();
            EXPECT_NEAR(counts[ink], scaled, scaled * 0.03) << c.name;
        }
    }
}

// Drawn with room to spare around it, a caption that fits stays inside the control's own bounds.
TEST_F(WindowLookTest, NoCaptionIsClipped)
{
    // Each caption is drawn twice as wide a thought apart from its box: the control is enlarged
    // for one grab, and dark pixels outside its real bounds show that the caption would have been
    // cut off there.
    show();
    int checked = 0;
    for (QWidget *w : window()->findChildren<QWidget *>()) {
        // Takes the window's direct children that are visible now. Widgets nested inside another
        // control are passed over.
        if (!w->isVisible() || w->parentWidget() != window())
            continue;
        QString text;
        bool centred = false;
        // Line edits and buttons supply a text. Other widgets leave it empty and are skipped
        // below.
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            text = edit->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            // A check box draws its label from the left, unlike the other buttons, so its spare
            // room must not be added on the left.
            centred = !qobject_cast<QCheckBox *>(w);
        }
        if (text.isEmpty())
            continue;
        const QRect place = w->geometry();
        const int spare = 40;
        // Centred text stays centred, left-aligned text stays at the left edge.
        w->setGeometry(place.adjusted(centred ? -spare : 0, -spare, spare, spare));
        const QImage roomy = w->grab().toImage();
        w->setGeometry(place);
        // The control's real bounds within the enlarged grab, in device pixels. For a centred
        // button at ratio 2 they start at (80, 80); for left-aligned text they start at x = 0,
        // because the box was not widened on that side.
        const QRect own(QPoint(centred ? spare : 0, spare) * ratio(), place.size() * ratio());
        int ink = 0;
        int outside = 0;
        for (int y = 0; y < roomy.height(); ++y)
            for (int x = 0; x < roomy.width(); ++x)
                if (qGray(roomy.pixel(x, y)) < 128) {
                    ++ink;
                    outside += !own.contains(x, y);
                }
        // Without this a caption that was not drawn at all would pass, having no ink outside its
        // bounds.
        EXPECT_GT(ink, 0) << nameOf(w);
        EXPECT_EQ(outside, 0) << nameOf(w) << " \"" << text.toStdString() << "\" at " << ratio()
                              << "x";
        ++checked;
    }
    // Keeps the loop from passing because it found next to nothing to check.
    EXPECT_GT(checked, 40);
}

// --- colours -----------------------------------------------------------------------------------

QPalette darkPalette()
{
    // The constructor takes window text, button, light, dark, mid, text and base, in that order.
    // The remaining roles that matter here are set one by one below.
    QPalette dark(QColor(220, 220, 220), QColor(53, 53, 53), QColor(80, 80, 80), QColor(20, 20, 20),
        QColor(40, 40, 40), QColor(220, 220, 220), QColor(36, 36, 36));
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    dark.setColor(QPalette::Midlight, QColor(60, 60, 60));
    return dark;
}

// A round as far as a miss, the window drawn at each step.
std::vector<QImage> playRound(TForm1 &form, const std::function<void(QPoint)> &click)
{
    // The looks come back in a fixed order: at the start, after Begin, after e and after x. The
    // caller labels them by index, so a grab added here needs a name in its list of steps too.
    std::vector<QImage> looks{form.widget()->grab().toImage()};
    click(form.start.widget()->geometry().center());
    looks.push_back(form.widget()->grab().toImage());
    // With the word pear, e is the hit and x the miss.
    for (TButton *letter : {&form.bute, &form.butx}) {
        click(letter->widget()->geometry().center());
        form.Timer1.deliverTick();
        looks.push_back(form.widget()->grab().toImage());
    }
    return looks;
}

TEST_F(WindowLookTest, DarkDesktopPaletteChangesNoPixel)
{
    // A list of one word fixes the word, so both rounds play out alike and any difference between
    // the grabs comes from the palette.
    writeFile("HANGMAN.txt", "1\r\npear\r\n");
    writeFile("dontopen.txt", readFile(sourcePath("data/dontopen.txt")));
    form->Csound.setChecked(false);
    show();
    const auto click = [this](QPoint p) { clickAt(p); };
    const std::vector<QImage> light = playRound(*form, click);

    // The palette belongs to the whole application. It is put back before the comparisons, so a
    // failing assertion that ends the test cannot leave the dark one to later tests.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette());
    // The first form is destroyed before the second is made, so the two never exist together, and
    // the second is built with the dark palette already in force.
    form.reset();
    form = std::make_unique<TForm1>();
    // The new form's own timer is stopped, so that its ticks come from playRound() alone and fall
    // at the same steps as in the light round.
    form->Timer1.setEnabled(false);
    form->Csound.setChecked(false);
    show();
    const std::vector<QImage> dark = playRound(*form, click);
    QApplication::setPalette(before);

    ASSERT_EQ(light.size(), dark.size());
    const char *steps[] = {"at start", "after Begin", "after a hit", "after a miss"};
    for (std::size_t i = 0; i < light.size(); ++i)
        EXPECT_TRUE(light[i] == dark[i]) << steps[i];
}

// --- the desktop -------------------------------------------------------------------------------

TEST_F(WindowLookTest, CarriesTheShippedIcon)
{
    const QImage shipped(QString::fromStdString(sourcePath("dist/icons/64.png").string()));
    ASSERT_FALSE(shipped.isNull());
    const QIcon icon = window()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage shown = icon.pixmap(shipped.size()).toImage();
    EXPECT_EQ(shown.size(), shipped.size());
    // Both sides go to one format first, as images of different formats would not compare equal
    // even with the same pixels.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        shipped.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Equal cache keys mean the application holds this same icon, not merely one that looks like
    // it.
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey()) << "the boxes carry it too";
}

// --- the focus ---------------------------------------------------------------------------------

class FocusTest : public WindowTest
{
protected:
    // Each focus test starts with the window shown and pear as the word, so p, e, a and r hit and
    // x misses. A test that needs another record table writes dontopen.txt again before it clicks
    // Begin.
    void SetUp() override
    {
        WindowTest::SetUp();
        form->Csound.setChecked(false);
        writeFile("HANGMAN.txt", "1\r\npear\r\n");
        writeFile("dontopen.txt", readFile(sourcePath("data/dontopen.txt")));
        show();
    }

    // A snapshot of what each line edit holds, by its name. Taken before and after typing, two
    // equal maps show that no key reached a box.
    std::map<std::string, std::string> texts() const
    {
        std::map<std::string, std::string> all;
        for (const QLineEdit *edit : window()->findChildren<QLineEdit *>())
            all[nameOf(edit)] = edit->text().toStdString();
        return all;
    }

    // Nothing selected anywhere, the keys typed reach no box, and no control holds the focus.
    void expectFocusLeftAlone(const char *when)
    {
        SCOPED_TRACE(when);
        // The focus has to rest on the window itself, not merely be off the boxes: with no focus
        // widget at all this fails too.
        EXPECT_EQ(QApplication::focusWidget(), window()) << nameOf(QApplication::focusWidget());
        for (const QLineEdit *edit : window()->findChildren<QLineEdit *>())
            EXPECT_FALSE(edit->hasSelectedText()) << nameOf(edit);
        const auto before = texts();
        // The keys go to the native window, so Qt picks the receiver by the focus as it does for
        // real typing. Sent to a widget directly, they would show nothing about the focus.
        for (char key : {'e', '7', 'z'})
            QTest::keyClick(window()->windowHandle(), key);
        EXPECT_EQ(texts(), before);
        EXPECT_EQ(form->state.guess, "") << "a key is no guess";
    }

    // Plays one letter by a real mouse click. The button must be disabled by the click itself,
    // before the tick that follows.
    void guess(TButton &letter)
    {
        clickAt(centreOf(letter));
        EXPECT_FALSE(letter.isEnabled());
        form->Timer1.deliverTick();
    }
};

TEST_F(FocusTest, StaysOffTheControlsAfterBeginAndEachGuess)
{
    clickAt(centreOf(form->start));
    ASSERT_TRUE(form->state.playing);
    expectFocusLeftAlone("after Begin");
    guess(form->bute);
    expectFocusLeftAlone("after a hit");
    guess(form->butx);
    expectFocusLeftAlone("after a miss");
    // Only p and e of pear are found by now, so the round is still open and no box of a win comes
    // between.
    guess(form->butp);
    expectFocusLeftAlone("after another hit");
}

// The boxes of a win are windows of their own: once they are closed, the window manager makes
// the game's window active again.
TEST_F(FocusTest, StaysOffTheControlsWhenTheWindowIsActivatedAgain)
{
    clickAt(centreOf(form->start));
    // These four letters complete pear and win the round.
    for (TButton *letter : {&form->butp, &form->bute, &form->buta, &form->butr})
        guess(*letter);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "You won!");
    window()->activateWindow();
    // Activation is up to the window system and comes later than the request, so the test waits
    // for it before it looks at the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    expectFocusLeftAlone("after the boxes of the win");
}

// One direction of Tab: the suffix for the test's name, the modifiers held, and the object name of
// the control that should get the focus.
struct TabCase
{
    const char *name;
    Qt::KeyboardModifiers modifiers;
    const char *next;
};

class TabFromHiddenTest : public FocusTest, public testing::WithParamInterface<TabCase>
{
};

// Tab goes on from Begin, hidden now: forward past the hidden answer box, back to Give up.
TEST_P(TabFromHiddenTest, TabGoesOnFromTheControlLeftBehind)
{
    clickAt(centreOf(form->start));
    ASSERT_FALSE(form->start.isVisible());
    QTest::keyClick(window()->windowHandle(), Qt::Key_Tab, GetParam().modifiers);
    QWidget *focus = QApplication::focusWidget();
    EXPECT_EQ(nameOf(focus), GetParam().next);
    // Applies to the forward case, which ends in the line edit toptimename. Backward ends on a
    // button, and this check is skipped.
    if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
        EXPECT_EQ(edit->selectedText(), edit->text()) << "entered by Tab, its text selected";
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, TabFromHiddenTest,
    testing::Values(TabCase{"Forward", Qt::NoModifier, "toptimename"},
        TabCase{"Backward", Qt::ShiftModifier, "Button1"}),
    [](const testing::TestParamInfo<TabCase> &info) { return std::string(info.param.name); });

TEST_F(FocusTest, ADisabledLetterLeavesTheFocusWhereTabFindsItsNeighbour)
{
    clickAt(centreOf(form->start));
    // The click disables bute. Tab must still go on from its place in the order and not start
    // again at the first control.
    guess(form->bute);
    // E's neighbour in tab order is R.
    QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(nameOf(QApplication::focusWidget()), "butr");
}

TEST_F(FocusTest, ALongHolderNameShowsItsStart)
{
    const std::string name = "Zembrikowska-Montgomery-Smithson III";
    // Three pairs of a score and a holder. The first holder, too long for its box, is the one
    // toptimename shows.
    writeFile(
        "dontopen.txt", "500\r\n" + name + "\r\n2\r\nZembrik\r\n1\r\nZembrik\r\n" + kWarningLine);
    clickAt(centreOf(form->start));
    form->Timer1.deliverTick();
    ASSERT_EQ(form->toptimename.text(), name);
    auto *box = qobject_cast<QLineEdit *>(form->toptimename.widget());
    ASSERT_NE(box, nullptr);
    // The premise of the test: were the name to fit, its start would be visible wherever the
    // cursor stood.
    ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
    EXPECT_EQ(box->cursorPosition(), 0);

    // The left edge shows what a box holding only the name's start shows there.
    const QImage shown = box->grab().toImage();
    // Four letters, "Zemb", fit the box, so its left edge shows them from the first one on.
    form->toptimename.setText(name.substr(0, 4));
    const QImage start = box->grab().toImage();
    // A strip 30 logical pixels wide, 45 in the image at ratio 1.5. It is kept narrow so that it
    // ends before the short text does.
    const int edge = qRound(30 * ratio());
    EXPECT_EQ(shown.copy(0, 0, edge, shown.height()), start.copy(0, 0, edge, start.height()));
    // Guards the comparison above, which two empty strips would pass as well.
    EXPECT_GT(inkOf(start.copy(0, 0, edge, start.height())), 0) << "the Z shows there";
}

} // namespace
