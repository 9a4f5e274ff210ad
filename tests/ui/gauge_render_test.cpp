#include "tests/support/test_support.h"
#include "ui/gauge_render.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kYellow = 0xffffff00;
constexpr QRgb kCyan = 0xff00ffff;
constexpr QRgb kButtonFace = 0xffefefef;
constexpr QRgb kWindow = 0xff808080; // unlike any other colour here, to tell it apart

// The window's font: the embedded bold face that stands in for "System", so that the text's
// size, and with it the spots below, is the same on every machine. Faces are built before
// main() runs, so the file is registered later, before the first test.
QFont windowFont(int pixels = 13)
{
    QFont font(QStringLiteral("Roboto"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

class WindowFontEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // From its bytes, as the game registers it: a file of the same family that the system
        // holds (Debian unstable's Roboto is a later design) is then not taken for it.
        QFile file(QString::fromStdString(sourcePath("ui/fonts/Roboto-Bold.ttf").string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_EQ(QFontDatabase::applicationFontFamilies(
                      QFontDatabase::addApplicationFontFromData(file.readAll())),
            QStringList{QStringLiteral("Roboto")});
    }
};
testing::Environment *const kWindowFont =
    testing::AddGlobalTestEnvironment(new WindowFontEnvironment);

GaugeFace percentFace(int percent, QRgb back)
{
    GaugeFace face;
    face.kind = gkText;
    face.percent = percent;
    face.foreColor = kBlack;
    face.backColor = back;
    face.ownColor = kWindow;
    face.font = windowFont();
    return face;
}

GaugeFace manCountFace(int percent)
{
    GaugeFace face;
    face.kind = gkVerticalBar;
    face.percent = percent;
    face.foreColor = kBlue;
    face.backColor = kButtonFace;
    face.ownColor = kWindow;
    face.font = windowFont();
    return face;
}

GaugeFace timeCountFace(int percent, bool showText = false)
{
    GaugeFace face;
    face.kind = gkPie;
    face.percent = percent;
    face.foreColor = kRed;
    face.backColor = kBlue;
    face.ownColor = kWindow;
    face.border = bsNone;
    face.showText = showText;
    face.font = windowFont();
    return face;
}

const QSize kPercentSize(41, 25);
const QSize kManCountSize(41, 257);
const QSize kTimeCountSize(25, 25);

QRgb complementOf(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

// Where the text goes, worked out by hand from X = (w + 1 - text width) div 2 and
// Y = (h + 1 - text height) div 2, w x h being the inner rectangle: 39 x 23 for percent,
// 39 x 255 for ManCount, 25 x 25 for TimeCount. The window's font at 13 pixels is 18 high.
struct TextSpot
{
    const char *text;
    QSize gauge;
    int width; // of the text in the window's font
    QPoint topLeft;
};

const TextSpot kTextSpots[] = {
    {"66%", {41, 25}, 25, {7, 3}},
    {"0%", {41, 25}, 17, {11, 3}},
    {"-66%", {41, 25}, 30, {5, 3}},
    {"100%", {41, 257}, 32, {4, 119}},
    {"500%", {41, 257}, 32, {4, 119}},
    {"90%", {41, 257}, 25, {7, 119}},
    {"10%", {41, 257}, 25, {7, 119}},
    {"0%", {41, 257}, 17, {11, 119}},
    {"-30%", {41, 257}, 30, {5, 119}},
    {"30%", {25, 25}, 25, {0, 4}},
};

// The rectangle the text may touch, from the table above.
QRect textBox(const GaugeFace &face, QSize size)
{
    const QString text = QString::number(face.percent) + QLatin1Char('%');
    for (const TextSpot &spot : kTextSpots) {
        if (text != QLatin1String(spot.text) || size != spot.gauge)
            continue;
        QFont font = face.font;
        font.setStyleStrategy(QFont::NoAntialias);
        const QFontMetrics metrics(font);
        EXPECT_EQ(metrics.horizontalAdvance(text), spot.width)
            << spot.text << ": the font measures differently, so the table needs new spots";
        EXPECT_EQ(metrics.height(), 18) << spot.text;
        return QRect(spot.topLeft, QSize(spot.width, 18));
    }
    ADD_FAILURE() << "no spot worked out for " << text.toStdString() << " in " << size.width()
                  << " x " << size.height();
    return QRect();
}

bool ringIs(const QImage &image, QRgb color)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, 0) != color || image.pixel(x, image.height() - 1) != color)
            return false;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(0, y) != color || image.pixel(image.width() - 1, y) != color)
            return false;
    return true;
}

TEST(GaugeFrame, SingleBorderIsABlackRingAroundTheFace)
{
    GaugeFace face = percentFace(0, kWhite);
    face.showText = false;
    const QImage framed = renderGauge(face, kPercentSize);
    ASSERT_EQ(framed.size(), kPercentSize);
    EXPECT_EQ(framed.format(), QImage::Format_RGB32);
    EXPECT_TRUE(ringIs(framed, kBlack));
    for (int y = 1; y <= 23; ++y)
        for (int x = 1; x <= 39; ++x)
            ASSERT_EQ(framed.pixel(x, y), kWhite) << x << "," << y;

    face.border = bsNone;
    const QImage bare = renderGauge(face, kPercentSize);
    EXPECT_TRUE(ringIs(bare, kWhite));
}

struct BarCase
{
    int percent;
    int rows;
};

using ManCountBarTest = testing::TestWithParam<BarCase>;

TEST_P(ManCountBarTest, RisesFromTheBottomByWholeRows)
{
    const BarCase &c = GetParam();
    const GaugeFace face = manCountFace(c.percent);
    const QImage image = renderGauge(face, kManCountSize);
    const QRect box = textBox(face, kManCountSize);
    for (int x : {1, 39})
        for (int y = 1; y <= 255; ++y) {
            const QRgb expected = y > 255 - c.rows ? kBlue : kButtonFace;
            const QRgb pixel = image.pixel(x, y);
            if (pixel != expected) {
                ASSERT_TRUE(box.contains(x, y)) << x << "," << y;
                ASSERT_EQ(pixel, complementOf(expected)) << x << "," << y;
            }
        }
    EXPECT_TRUE(ringIs(image, kBlack));
}

INSTANTIATE_TEST_SUITE_P(OfTen, ManCountBarTest,
    testing::Values(BarCase{100, 255}, BarCase{90, 230}, BarCase{10, 25}, BarCase{0, 0},
        BarCase{-30, 0}, BarCase{500, 255}));

struct RimCase
{
    int percent;
    QPoint rim;
};

void PrintTo(const RimCase &c, std::ostream *os) { *os << c.percent << "%"; }

using TimeCountRimTest = testing::TestWithParam<RimCase>;

// A pixel inside the disc, `degrees` clockwise from 12 o'clock.
QPoint atAngle(double degrees, double radius)
{
    const double a = degrees * std::numbers::pi / 180;
    return {static_cast<int>(std::lround(12 + radius * std::sin(a))),
        static_cast<int>(std::lround(12 - radius * std::cos(a)))};
}

TEST_P(TimeCountRimTest, WedgeEndsAtTheRimPoint)
{
    const RimCase &c = GetParam();
    EXPECT_EQ(pieRimPoint(QRect(0, 0, 25, 25), c.percent), c.rim);

    const QImage image = renderGauge(timeCountFace(c.percent), kTimeCountSize);
    EXPECT_EQ(image.pixel(c.rim), kRed);
    const double edge =
        std::atan2(c.rim.x() - 12.0, 12.0 - c.rim.y()) * 180 / std::numbers::pi + 360;
    const double end = std::fmod(edge, 360.0);
    EXPECT_EQ(image.pixel(atAngle(end - 15, 8)), kRed);
    EXPECT_EQ(image.pixel(atAngle(end + 15, 8)), kBlue);
    EXPECT_EQ(image.pixel(atAngle(5, 8)), kRed);
    EXPECT_EQ(image.pixel(atAngle(-5, 8)), kBlue);
    // The edge from the centre to the rim point is solid.
    const int dx = c.rim.x() - 12;
    const int dy = c.rim.y() - 12;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i <= steps; ++i) {
        const QPoint p(
            12 + std::lround(dx * i / double(steps)), 12 + std::lround(dy * i / double(steps)));
        EXPECT_EQ(image.pixel(p), kRed) << p.x() << "," << p.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Tenths, TimeCountRimTest,
    testing::Values(RimCase{10, {19, 2}}, RimCase{20, {23, 8}}, RimCase{30, {23, 16}},
        RimCase{40, {19, 22}}, RimCase{50, {12, 24}}, RimCase{60, {5, 22}}, RimCase{70, {1, 16}},
        RimCase{80, {1, 8}}, RimCase{90, {5, 2}}));

TEST(TimeCountPie, ThreeTenthsIsARedWedgeOnABlueDisc)
{
    const QImage image = renderGauge(timeCountFace(30), kTimeCountSize);
    EXPECT_EQ(image.pixel(23, 16), kRed);
    EXPECT_EQ(image.pixel(12, 0), kRed);
    EXPECT_EQ(image.pixel(13, 1), kRed); // just clockwise of the top edge
    EXPECT_EQ(image.pixel(11, 1), kBlue); // just before it
    EXPECT_EQ(image.pixel(18, 9), kRed);
    EXPECT_EQ(image.pixel(16, 18), kBlue);
    EXPECT_EQ(image.pixel(6, 16), kBlue);
    // The disc reaches every edge of the gauge at its middle, and no corner.
    for (QPoint p : {QPoint(0, 12), QPoint(24, 12), QPoint(12, 24), QPoint(0, 11)})
        EXPECT_EQ(image.pixel(p), kRed) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(0, 0), QPoint(24, 0), QPoint(0, 24), QPoint(24, 24)})
        EXPECT_EQ(image.pixel(p), kWindow) << p.x() << "," << p.y();
}

TEST(TimeCountPie, NoWedgeAtZeroAndAFullDiscAtAHundred)
{
    const QImage empty = renderGauge(timeCountFace(0), kTimeCountSize);
    const QImage full = renderGauge(timeCountFace(100), kTimeCountSize);
    const QImage negative = renderGauge(timeCountFace(-20), kTimeCountSize);
    EXPECT_EQ(negative, empty);
    int rim = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            const QRgb before = empty.pixel(x, y);
            if (before == kWindow) {
                EXPECT_EQ(full.pixel(x, y), kWindow);
                continue;
            }
            rim += before == kRed;
            EXPECT_EQ(full.pixel(x, y), kRed) << x << "," << y;
        }
    EXPECT_GT(rim, 60); // an outline all round
    EXPECT_LT(rim, 110);
    EXPECT_EQ(empty.pixel(12, 12), kBlue);
    EXPECT_EQ(empty.pixel(13, 1), kBlue);
}

struct ComplementCase
{
    const char *name;
    QRgb back;
    QRgb text;
};

using ComplementTest = testing::TestWithParam<ComplementCase>;

TEST_P(ComplementTest, TextTakesTheComplementOfTheFace)
{
    const ComplementCase &c = GetParam();
    ASSERT_EQ(complementOf(c.back), c.text);
    const QImage image = renderGauge(percentFace(66, c.back), kPercentSize);
    const QRect box = textBox(percentFace(66, c.back), kPercentSize);
    int lit = 0;
    for (int y = 1; y <= 23; ++y)
        for (int x = 1; x <= 39; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == c.text) {
                ++lit;
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
            } else {
                EXPECT_EQ(pixel, c.back) << x << "," << y;
            }
        }
    EXPECT_GT(lit, 20);
    EXPECT_TRUE(ringIs(image, kBlack));
}

INSTANTIATE_TEST_SUITE_P(Faces, ComplementTest,
    testing::Values(ComplementCase{"BlackOnWhite", kWhite, kBlack},
        ComplementCase{"BlueOnYellow", kYellow, kBlue},
        ComplementCase{"YellowOnBlue", kBlue, kYellow}, ComplementCase{"CyanOnRed", kRed, kCyan}),
    [](const testing::TestParamInfo<ComplementCase> &info) { return info.param.name; });

// The same text XOR-drawn by QPainter's raster operation: same string, place and clip.
QImage withXorText(QImage image, const GaugeFace &face)
{
    QFont font = face.font;
    font.setStyleStrategy(QFont::NoAntialias);
    const QRect box = textBox(face, image.size());
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setClipRect(gaugeInnerRect(image.size(), face.border));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(box.left(), box.top() + QFontMetrics(font).ascent()),
        QString::number(face.percent) + '%');
    return image;
}

struct TextCase
{
    const char *name;
    GaugeFace face;
    QSize size;
};

using TextPlacementTest = testing::TestWithParam<TextCase>;

TEST_P(TextPlacementTest, MatchesAnXorDrawingOfTheText)
{
    const TextCase &c = GetParam();
    GaugeFace bare = c.face;
    bare.showText = false;
    const QImage face = renderGauge(bare, c.size);
    const QImage image = renderGauge(c.face, c.size);
    EXPECT_NE(image, face);
    EXPECT_EQ(image, withXorText(face, c.face));
}

INSTANTIATE_TEST_SUITE_P(Gauges, TextPlacementTest,
    testing::Values(TextCase{"Percent66", percentFace(66, kYellow), kPercentSize},
        TextCase{"Percent0", percentFace(0, kWhite), kPercentSize},
        TextCase{"ManCount100", manCountFace(100), kManCountSize},
        TextCase{"ManCount90", manCountFace(90), kManCountSize},
        TextCase{"TimeCount30", timeCountFace(30, true), kTimeCountSize},
        TextCase{"Negative", percentFace(-66, kWhite), kPercentSize}),
    [](const testing::TestParamInfo<TextCase> &info) { return info.param.name; });

TEST(GaugeText, IsClippedToTheInnerRectangle)
{
    GaugeFace face = percentFace(100, kWhite);
    face.font = windowFont(30);
    const QSize size(20, 12);
    ASSERT_GT(QFontMetrics(face.font).horizontalAdvance(QStringLiteral("100%")), 18)
        << "wider than the inner rectangle";
    const QImage image = renderGauge(face, size);
    EXPECT_TRUE(ringIs(image, kBlack));
    int lit = 0;
    for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 18; ++x)
            lit += image.pixel(x, y) == kBlack;
    EXPECT_GT(lit, 0);
}

TEST(GaugeText, TimeCountTextOnlyInvertsTheDisc)
{
    const QImage plain = renderGauge(timeCountFace(30), kTimeCountSize);
    const QImage image = renderGauge(timeCountFace(30, true), kTimeCountSize);
    const QRect box = textBox(timeCountFace(30, true), kTimeCountSize);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) {
            const QRgb under = plain.pixel(x, y);
            const QRgb pixel = image.pixel(x, y);
            if (pixel != under) {
                EXPECT_EQ(pixel, complementOf(under)) << x << "," << y;
                EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
            }
        }
}

} // namespace

// --- at other device pixel ratios -------------------------------------------

struct RatioBarCase
{
    double ratio;
    int percent;
    QSize device; // ManCount's 41 x 257 in device pixels
    int ring; // device pixels across the frame
    int rows; // of the bar, over the device's inner height
};

void PrintTo(const RatioBarCase &c, std::ostream *os)
{
    *os << c.ratio << "x " << c.percent << "%";
}

using RatioBarTest = testing::TestWithParam<RatioBarCase>;

TEST_P(RatioBarTest, BarAndFrameFollowTheRulesInDevicePixels)
{
    const RatioBarCase &c = GetParam();
    GaugeFace face = manCountFace(c.percent);
    face.pixelRatio = c.ratio;
    face.showText = false;
    const QImage image = renderGauge(face, kManCountSize);
    ASSERT_EQ(image.size(), c.device);
    EXPECT_EQ(image.devicePixelRatio(), c.ratio);
    const int innerBottom = c.device.height() - c.ring - 1;
    for (int y = 0; y < c.device.height(); ++y)
        for (int x = 0; x < c.device.width(); ++x) {
            const bool frame = x < c.ring || y < c.ring || x >= c.device.width() - c.ring
                || y >= c.device.height() - c.ring;
            const QRgb expected = frame ? kBlack : y > innerBottom - c.rows ? kBlue : kButtonFace;
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
}

// The inner height is the device height less both rings; the bar takes the whole rows of
// (inner height + 1) x p / 100, at most the inner height.
INSTANTIATE_TEST_SUITE_P(Ratios, RatioBarTest,
    testing::Values(RatioBarCase{1, 90, {41, 257}, 1, 230}, RatioBarCase{2, 100, {82, 514}, 2, 510},
        RatioBarCase{2, 90, {82, 514}, 2, 459}, RatioBarCase{2, 10, {82, 514}, 2, 51},
        RatioBarCase{1.5, 90, {62, 386}, 2, 344}, RatioBarCase{1.5, 10, {62, 386}, 2, 38},
        RatioBarCase{1.25, 50, {51, 321}, 1, 160}));

// A picture drawn at 1x and pixel-doubled is made of 2 x 2 blocks of one colour.
bool madeOfBlocks(const QImage &image)
{
    for (int y = 0; y + 1 < image.height(); y += 2)
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb c = image.pixel(x, y);
            if (image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c
                || image.pixel(x + 1, y + 1) != c)
                return false;
        }
    return true;
}

std::set<QRgb> coloursOf(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

TEST(GaugeAtTwice, PieIsDrawnAtTheDevicesResolution)
{
    GaugeFace face = timeCountFace(30, true);
    face.pixelRatio = 2;
    const QImage image = renderGauge(face, kTimeCountSize);
    ASSERT_EQ(image.size(), QSize(50, 50));
    EXPECT_FALSE(madeOfBlocks(image)) << "the pie is the 1x one pixel-doubled";
    // The rim point of 30% on a disc of 50 device pixels: 24.5 x (1 - cos a), 24.5 x (1 - sin a).
    EXPECT_EQ(pieRimPoint(QRect(0, 0, 50, 50), 30), QPoint(48, 32));
    GaugeFace bare = face;
    bare.showText = false;
    const QImage plain = renderGauge(bare, kTimeCountSize);
    EXPECT_EQ(plain.pixel(48, 32), kRed);
    EXPECT_EQ(plain.pixel(36, 18), kRed);
    EXPECT_EQ(plain.pixel(32, 36), kBlue);
    for (QPoint p : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(49, 49)})
        EXPECT_EQ(plain.pixel(p), kWindow) << p.x() << "," << p.y();
    // The outline is as wide as one of the window's pixels: two device pixels at the left edge.
    EXPECT_EQ(plain.pixel(0, 25), kRed);
    EXPECT_EQ(plain.pixel(1, 25), kRed);
    EXPECT_EQ(plain.pixel(2, 25), kBlue);
}

struct RatioTextCase
{
    const char *name;
    double ratio;
    GaugeFace face;
    QSize size;
};

using RatioTextTest = testing::TestWithParam<RatioTextCase>;

// Pixels where the text changed the face.
int litPixels(GaugeFace face, QSize size)
{
    const QImage image = renderGauge(face, size);
    face.showText = false;
    const QImage plain = renderGauge(face, size);
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != plain.pixel(x, y)) {
                EXPECT_EQ(image.pixel(x, y), complementOf(plain.pixel(x, y))) << x << "," << y;
                ++lit;
            }
    return lit;
}

// At every ratio only the face's own colours and their complements appear: nothing is blended,
// and the text is drawn in a font as many times larger.
TEST_P(RatioTextTest, TextIsCrispAndOnlyInvertsTheFace)
{
    const RatioTextCase &c = GetParam();
    GaugeFace face = c.face;
    const int litAtOne = litPixels(face, c.size);
    face.pixelRatio = c.ratio;
    const int lit = litPixels(face, c.size);
    const double area = c.ratio * c.ratio;
    EXPECT_GT(lit, litAtOne * area * 0.6);
    EXPECT_LT(lit, litAtOne * area * 1.6);
    if (c.ratio == 2) {
        EXPECT_FALSE(madeOfBlocks(renderGauge(face, c.size))) << "the 1x text pixel-doubled";
    }
    face.showText = false;
    EXPECT_LE(coloursOf(renderGauge(face, c.size)).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Ratios, RatioTextTest,
    testing::Values(RatioTextCase{"PercentAt2x", 2, percentFace(66, kYellow), kPercentSize},
        RatioTextCase{"PercentAt1_5x", 1.5, percentFace(66, kYellow), kPercentSize},
        RatioTextCase{"ManCountAt2x", 2, manCountFace(90), kManCountSize},
        RatioTextCase{"ManCountAt1_5x", 1.5, manCountFace(90), kManCountSize},
        RatioTextCase{"TimeCountAt2x", 2, timeCountFace(30, true), kTimeCountSize},
        RatioTextCase{"TimeCountAt1_5x", 1.5, timeCountFace(30, true), kTimeCountSize}),
    [](const testing::TestParamInfo<RatioTextCase> &info) { return info.param.name; });

// --- the same text on every release -----------------------------------------

// The text's pixels, '#' where the text inverted the face, from its first row to its last.
std::string litArt(GaugeFace face, QSize size)
{
    const QImage image = renderGauge(face, size);
    face.showText = false;
    const QImage plain = renderGauge(face, size);
    std::vector<std::string> rows;
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += image.pixel(x, y) != plain.pixel(x, y) ? '#' : '.';
        if (row.find('#') != std::string::npos) {
            if (first < 0)
                first = y;
            last = y;
        }
        rows.push_back(row);
    }
    std::string art = "from row " + std::to_string(first) + "\n";
    for (int y = first; y >= 0 && y <= last; ++y)
        art += rows[y] + "\n";
    return art;
}

// The art of each case in tests/ui/gauge_text_at_ratios.txt, after a line "= NAME".
std::string expectedArt(const std::string &name)
{
    std::ifstream file(sourcePath("tests/ui/gauge_text_at_ratios.txt"));
    std::string line;
    std::string art;
    bool inCase = false;
    while (std::getline(file, line)) {
        if (line.rfind("= ", 0) == 0)
            inCase = line.substr(2) == name;
        else if (inCase)
            art += line + "\n";
    }
    return art;
}

struct ArtCase
{
    const char *name;
    double ratio;
    GaugeFace face;
    QSize size;
};

using TextArtTest = testing::TestWithParam<ArtCase>;

// Away from 1x the game fills the font's outlines itself, so the text lights the same pixels
// whichever FreeType and Qt a release carries; theirs differ at a few edge pixels.
TEST_P(TextArtTest, LightsTheSamePixelsOnEveryRelease)
{
    const ArtCase &c = GetParam();
    GaugeFace face = c.face;
    face.pixelRatio = c.ratio;
    const std::string expected = expectedArt(c.name);
    ASSERT_FALSE(expected.empty()) << "no case " << c.name << " in gauge_text_at_ratios.txt";
    EXPECT_EQ(litArt(face, c.size), expected);
}

INSTANTIATE_TEST_SUITE_P(Ratios, TextArtTest,
    testing::Values(ArtCase{"Percent0At2x", 2, percentFace(0, kWhite), kPercentSize},
        ArtCase{"Percent66At2x", 2, percentFace(66, kYellow), kPercentSize},
        ArtCase{"Percent100At1_5x", 1.5, percentFace(100, kYellow), kPercentSize},
        ArtCase{"ManCount90At2x", 2, manCountFace(90), kManCountSize},
        ArtCase{"TimeCount50At2x", 2, timeCountFace(50, true), kTimeCountSize}),
    [](const testing::TestParamInfo<ArtCase> &info) { return info.param.name; });
