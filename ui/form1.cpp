/*
 * Builds the game's window: it registers the fonts and resources, creates each control at fixed
 * pixel coordinates, connects the events to the form's methods and starts the clock. The order of
 * creation matters twice, since a control made later lies above earlier ones where they overlap,
 * and the Tab chain follows the same order except for the About panel. Small lambdas in the
 * constructor create a control, name it and append it to the tab list in one step, while pictures
 * and gauges are made directly and stay out of the chain. The links between tab stops and the
 * screen reader names come last, when all the controls exist.
 */
#include "ui/form1.h"

#include "platform/a11y/accessibility.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLineEdit>
#include <QPalette>
#include <QResource>
#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

// The resources live in a static library, so nothing would pull them in by itself.
static void initResources()
{
#ifndef LETTERGRIM_SYSTEM_FONTS
    // Q_INIT_RESOURCE can't be used inside a namespace, which is why this function stands outside
    // the unnamed one below.
    Q_INIT_RESOURCE(fonts);
#endif
    // Must run before a picture or the icon is loaded, or their ":/" paths would not resolve. The
    // constructor gets here through windowFonts().
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(icon);
}

namespace {

const char *const kAboutLines = "About:\n"
                                "\n"
                                "Lettergrim, a game of hangman by the Lettergrim developers,\n"
                                "lettergrim@example.org\n"
                                "https://www.example.org/lettergrim\n"
                                "\n"
                                "Every sound was synthesised with SoX, the Sound eXchange tool,\n"
                                "especially for this game. ";

// Family names as the font database reports them, to be passed to boldFont() with a size.
struct WindowFonts
{
    QString system; // stands in for the bold "System" face
    QString comic; // stands in for "Comic Sans MS"
};

#ifdef LETTERGRIM_SYSTEM_FONTS
// A distribution's own copy of the same file, which its package depends on.
QString registerFont(const char *file)
{
    // A failed load gives the id -1, for which the list of families is empty; value(0) then
    // returns an empty string instead of reading past the end, and Qt falls back to a default
    // font.
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
    return QFontDatabase::applicationFontFamilies(id).value(0);
}
#else
// From the resource's own bytes, which the program's image holds uncompressed: reading the file
// would keep a second copy on the heap.
QString registerFont(const char *resource)
{
    const QResource file(QString::fromLatin1(resource));
    // fromRawData() borrows the bytes without copying, which holds because they stay in the
    // program's image. A compressed resource has to be unpacked, so that branch owns a heap copy.
    const QByteArray bytes = file.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()), file.size())
        : file.uncompressedData();
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    return QFontDatabase::applicationFontFamilies(id).value(0);
}
#endif

// The static is filled on the first call, so a second form reuses the families instead of
// registering the fonts again. The first call must come after the QApplication exists, because the
// font database needs it.
const WindowFonts &windowFonts()
{
    static const WindowFonts fonts = [] {
        initResources();
#ifdef LETTERGRIM_SYSTEM_FONTS
        return WindowFonts{
            registerFont(LETTERGRIM_ROBOTO_FILE), registerFont(LETTERGRIM_COMIC_NEUE_FILE)};
#else
        return WindowFonts{
            registerFont(":/fonts/Roboto-Bold.ttf"), registerFont(":/fonts/ComicNeue-Bold.otf")};
#endif
    }();
    return fonts;
}

// The size is in pixels, not points, so the text keeps its proportion to the fixed pixel boxes
// whatever the screen's DPI.
QFont boldFont(const QString &family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// Starts from the widget's current palette so that its other colours survive. Setting a role
// without a group covers the active, inactive and disabled states alike.
void setBlackText(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, Qt::black);
    widget->setPalette(palette);
}

// The name tests and scripts find a control by; and, for a control ui/screen_reader.cpp leaves
// unnamed, the name a screen reader gives it.
void describe(TControl &control, const char *name, const QString &role = {})
{
    control.widget()->setObjectName(QString::fromLatin1(name));
    // The default argument is a null string, which differs from an empty one: null leaves the
    // accessible name untouched.
    if (!role.isNull())
        control.widget()->setAccessibleName(role);
}

// The top left corner of one letter button; the constructor gives them all the same size, 33 by
// 33.
struct PadKey
{
    char letter;
    int left;
    int top;
};

// The letter pad in creation order, which runs down the keyboard's columns.
constexpr std::array<PadKey, 26> kPad{
    {{'q', 8, 152}, {'a', 16, 184}, {'z', 24, 216}, {'w', 40, 152}, {'e', 72, 152}, {'r', 104, 152},
        {'s', 48, 184}, {'d', 80, 184}, {'f', 112, 184}, {'x', 56, 216}, {'c', 88, 216},
        {'v', 120, 216}, {'t', 136, 152}, {'u', 200, 152}, {'g', 144, 184}, {'b', 152, 216},
        {'h', 176, 184}, {'n', 184, 216}, {'j', 208, 184}, {'m', 216, 216}, {'k', 240, 184},
        {'i', 232, 152}, {'o', 264, 152}, {'p', 296, 152}, {'l', 272, 184}, {'y', 168, 152}}};

enum class Box { ReadOnly, Editable };

} // namespace

TForm1::TForm1()
{
    // Comes first because it also registers the resources that the icon and the pictures below are
    // read from.
    const WindowFonts &fonts = windowFonts();
    createWindow("Lettergrim", 262, 186, 552, 380);
    exposeForm(*this);
    // The desktop entry's icon, for the title bar, the task bar and the boxes.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lettergrim.png")));
    // Qt hands a parent's font down to its children, so only the banner and the spots set their
    // own here.
    widget()->setFont(boldFont(fonts.system, 13));

    // Filled by the lambdas below as they create controls. Hidden controls go in as well, so they
    // have their place in the chain once they are shown.
    std::vector<QWidget *> tabOrder;
    auto edit = [&](TEdit &box, const char *name, int left, int top, int width, int height,
                    const char *text, Box kind, const QString &role = {}) {
        box.create(*this, left, top, width, height);
        box.setText(text);
        box.setReadOnly(kind == Box::ReadOnly);
        describe(box, name, role);
        tabOrder.push_back(box.widget());
    };
    auto button = [&](TButton &control, const char *name, int left, int top, int width, int height,
                      const char *caption, const QString &role,
                      void (TForm1::*handler)(TObject *)) {
        control.create(*this, left, top, width, height, caption);
        // The spare buttons pass a null handler and get no OnClick. The handler is captured by
        // value, since the parameter is gone by the time of a click.
        if (handler)
            control.OnClick = [this, handler](TObject *sender) { (this->*handler)(sender); };
        describe(control, name, role);
        tabOrder.push_back(control.widget());
    };
    auto checkBox = [&](TCheckBox &box, const char *name, int left, int top, int width, int height,
                        const char *caption, const QString &role) {
        box.create(*this, left, top, width, height, caption);
        box.setChecked(true);
        describe(box, name, role);
        tabOrder.push_back(box.widget());
    };
    // k counts from 1. Spots are 41 wide but 40 apart, so neighbours share a one-pixel column:
    // spot 5 covers x 168 to 208 and spot 6 starts at 208.
    auto spot = [&](TEdit &box, int k) {
        const std::string name = "spot" + std::to_string(k);
        edit(box, name.c_str(), 8 + 40 * (k - 1), 64, 41, 48, "", Box::ReadOnly,
            QStringLiteral("spot %1").arg(k));
        box.widget()->setFont(boldFont(fonts.comic, 29));
        setBlackText(box.widget());
    };

    const std::array<TImage *, 10> gallows = stages();
    // Eleven pictures share one rectangle: i = 0 is the floor, which stays visible, and i = 1 to
    // 10 are the stages at gallows[i - 1], hidden at first. For i = 1 the name is "man1" and the
    // file ":/assets/man1.png".
    for (std::size_t i = 0; i <= gallows.size(); ++i) {
        TImage &picture = i == 0 ? Image4 : *gallows[i - 1];
        const std::string name = i == 0 ? "Image4" : "man" + std::to_string(i);
        picture.create(*this, 336, 120, 153, 201);
        if (i > 0)
            picture.hide();
        picture.loadPicture(":/assets/" + name + ".png");
        describe(picture, name.c_str(),
            i == 0 ? QStringLiteral("gallows floor") : QStringLiteral("gallows stage %1").arg(i));
    }

    percent.create(*this, 288, 120, 41, 25);
    percent.setKind(gkText);
    describe(percent, "percent");
    ManCount.create(*this, 496, 64, 41, 257);
    ManCount.setKind(gkVerticalBar);
    ManCount.setForeColor(clBlue);
    ManCount.setBackColor(clBtnFace);
    ManCount.setMaxValue(10);
    describe(ManCount, "ManCount");
    TimeCount.create(*this, 96, 256, 25, 25);
    TimeCount.setKind(gkPie);
    TimeCount.setBorderStyle(bsNone);
    TimeCount.setForeColor(clRed);
    TimeCount.setBackColor(clBlue);
    TimeCount.setMaxValue(10);
    describe(TimeCount, "TimeCount");

    edit(Edit3, "Edit3", 24, 8, 497, 49, "LETTERGRIM", Box::ReadOnly, QStringLiteral("title"));
    Edit3.setColor(clScrollBar);
    Edit3.widget()->setFont(boldFont(fonts.comic, 35));
    setBlackText(Edit3.widget());
    // setFrame() belongs to QLineEdit, so the frame is removed only if the box really is one.
    if (auto *line = qobject_cast<QLineEdit *>(Edit3.widget()))
        line->setFrame(false);

    spot(spot1, 1);
    spot(spot2, 2);
    spot(spot3, 3);
    spot(spot4, 4);
    spot(spot5, 5);
    spot(spot6, 6);
    edit(score, "score", 176, 120, 33, 25, "0", Box::ReadOnly);
    edit(outof, "outof", 248, 120, 33, 25, "0", Box::ReadOnly);
    // spot8 is made before spot7, so Tab reaches it first and spot7 lies on top in the column they
    // share, x = 288. The test fixture's kCreationOrder repeats this order and must change with
    // it.
    spot(spot8, 8);
    spot(spot7, 7);
    edit(Edit16, "Edit16", 8, 120, 81, 24, "Letters Left:", Box::ReadOnly);

    for (const PadKey &key : kPad) {
        // kPad follows the creation order while kLetterKeys is indexed from 'a': 'q' takes entry
        // 16, the caption "Q" and the name "butq".
        const LetterKey &letter = kLetterKeys[key.letter - 'a'];
        const char capital[] = {static_cast<char>(key.letter - 'a' + 'A'), '\0'};
        const std::string name = std::string("but") + key.letter;
        button(this->*letter.button, name.c_str(), key.left, key.top, 33, 33, capital,
            QStringLiteral("letter %1").arg(QLatin1Char(capital[0])), letter.click);
    }

    edit(Edit17, "Edit17", 8, 288, 97, 24, "Guesses Left:", Box::ReadOnly);
    edit(Gleft, "Gleft", 104, 288, 25, 24, "0", Box::ReadOnly);
    // Double-clicks act as hidden commands: this box shows the answer, Edit26 hides it again and
    // topGleft asks to reset.
    Gleft.OnDblClick = [this](TObject *sender) { GleftDblClick(sender); };
    edit(Edit19, "Edit19", 208, 120, 41, 24, "out of", Box::ReadOnly);
    spot(spot9, 9);
    spot(spot10, 10);
    spot(spot11, 11);
    edit(Edit2, "Edit2", 8, 256, 41, 24, "Time:", Box::ReadOnly);
    edit(time, "time", 48, 256, 41, 24, "0", Box::ReadOnly);
    edit(Edit23, "Edit23", 128, 256, 33, 24, "Top:", Box::ReadOnly);
    edit(toptime, "toptime", 160, 256, 33, 24, "", Box::ReadOnly);
    edit(Edit26, "Edit26", 136, 288, 33, 24, "Top:", Box::ReadOnly);
    Edit26.OnDblClick = [this](TObject *sender) { Edit26DblClick(sender); };
    edit(topGleft, "topGleft", 168, 288, 25, 24, "", Box::ReadOnly);
    topGleft.OnDblClick = [this](TObject *sender) { topGleftDblClick(sender); };
    edit(Edit29, "Edit29", 120, 120, 49, 24, "Score:", Box::ReadOnly);
    spot(spot12, 12);

    button(
        Button27, "Button27", 520, 16, 17, 25, "Button27", QStringLiteral("spare button"), nullptr);
    Button27.hide();
    button(Button1, "Button1", 248, 216, 65, 33, "Give up", QStringLiteral("Give up"),
        &TForm1::Button1Click);
    // Covers the letter pad exactly, x 8 to 328 and y 152 to 248, and Give up with it. It has to
    // be created after them, or they would take clicks before a round begins.
    button(start, "start", 8, 152, 321, 97, "Begin", QStringLiteral("Begin"), &TForm1::startClick);
    // Made after the banner and the spots because it lies over both, across the banner's lowest
    // rows and the tops of the middle spots.
    edit(answer, "answer", 184, 48, 161, 24, "", Box::Editable, QStringLiteral("answer"));
    answer.hide();
    edit(toptimename, "toptimename", 200, 256, 129, 24, "", Box::Editable);
    edit(topGleftName, "topGleftName", 200, 288, 129, 24, "", Box::Editable);

    MediaPlayer1.create(*this, 472, 24, 29, 30);
    MediaPlayer1.hide();
    describe(MediaPlayer1, "MediaPlayer1", QStringLiteral("media player"));
    // Not made through a lambda, so it has to join the tab list by hand.
    tabOrder.push_back(MediaPlayer1.widget());

    button(
        Button2, "Button2", 520, 32, 17, 25, "Button2", QStringLiteral("spare button 2"), nullptr);
    Button2.hide();
    checkBox(Csound, "Csound", 480, 328, 57, 17, "Sound", QStringLiteral("sound on"));
    checkBox(Cwait, "Cwait", 464, 40, 49, 17, "wait", QStringLiteral("wait for sounds"));
    Cwait.hide();
    edit(Lleft, "Lleft", 88, 120, 25, 24, "26", Box::Editable);
    button(BHelp, "BHelp", 408, 328, 57, 17, "Help", QStringLiteral("Help"), &TForm1::BHelpClick);
    button(
        BAbout, "BAbout", 344, 328, 57, 17, "About", QStringLiteral("About"), &TForm1::BAboutClick);
    // The panel's place in the Tab chain, between BAbout and Edit1. An index is kept rather than
    // an iterator, which the later push_back calls could invalidate.
    const std::size_t aboutTabPosition = tabOrder.size();
    edit(Edit1, "Edit1", 8, 320, 97, 24, "Wins in a row:", Box::ReadOnly);
    edit(Winrow, "Winrow", 104, 320, 25, 24, "0", Box::ReadOnly);
    edit(Edit5, "Edit5", 136, 320, 33, 24, "Top:", Box::ReadOnly);
    edit(topWinrow, "topWinrow", 168, 320, 25, 24, "", Box::ReadOnly);
    edit(topWinrowName, "topWinrowName", 200, 320, 129, 24, "", Box::ReadOnly);

    // Created last so that it lies above everything it overlaps; a control added after it would
    // show through the open panel and take its clicks.
    About.create(*this, 8, 64, 529, 281);
    About.setLines(kAboutLines);
    About.hide();
    About.OnClick = [this](TObject *sender) { AboutClick(sender); };
    describe(About, "About", QStringLiteral("about panel"));
    tabOrder.insert(tabOrder.begin() + aboutTabPosition, About.widget());

    // The handler is set before the timer is created and enabled, so no tick finds it empty. The
    // interval is in milliseconds, ten ticks to a second.
    Timer1.OnTimer = [this](TObject *sender) { Timer1Timer(sender); };
    Timer1.create(*this, 100);
    Timer1.setEnabled(true);

    // setTabOrder() moves its second widget to follow the first, so the pairs must be linked from
    // front to back.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    describeForScreenReaders();
}

// The body runs before the members are destroyed, so the control objects still exist while the
// window is taken down.
TForm1::~TForm1() { destroyWindow(); }
