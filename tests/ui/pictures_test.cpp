/*
 * Checks the picture files themselves, without a window. Each file is read twice over: as raw
 * bytes, to walk its PNG chunks and match the copy embedded in the program, and as a decoded
 * image, to count its colours. Neighbouring stages are then compared pixel by pixel, so that each
 * drawing from man1 to man9 only adds black to the one before. The last stage breaks that rule,
 * because its figure hangs lower, and has a test of its own that compares shifted rows.
 */
#include "tests/support/test_support.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Outside any namespace: the macro declares the resource's init function at global scope.
static void initEmbeddedPictures() { Q_INIT_RESOURCE(assets); }

namespace {

constexpr int kWidth = 150;
constexpr int kHeight = 200;

// Index 0 is the bare floor, index k the stage picture man<k>.
const std::vector<std::string> kPictures = {
    "Image4", "man1", "man2", "man3", "man4", "man5", "man6", "man7", "man8", "man9", "man10"};
// The index of man10, the last picture. It is also the open end of the stage range below, so a new
// stage has to move it.
constexpr int kHanged = 10;

std::string filePath(const std::string &picture)
{
    return sourcePath("assets/" + picture + ".png").string();
}

// A file that does not load is reported without ending the test, and the null image goes back to
// the caller. Its size is not 150 x 200, so a caller that asserts the size stops there.
QImage loadPicture(const std::string &picture)
{
    QImage image(QString::fromStdString(filePath(picture)));
    if (image.isNull())
        ADD_FAILURE() << "cannot load " << filePath(picture);
    return image;
}

enum class Ink { White, Black, Red };

// The match is exact: a pixel one step off pure black matches no ink, so a smoothed edge counts as
// a foreign colour.
bool inkMatches(QRgb pixel, Ink ink)
{
    switch (ink) {
    case Ink::White:
        return pixel == qRgb(255, 255, 255);
    case Ink::Black:
        return pixel == qRgb(0, 0, 0);
    case Ink::Red:
        return pixel == qRgb(255, 0, 0);
    }
    return false;
}

// Reads four bytes, highest first, as PNG stores its numbers: 00 00 00 96 gives 150. The cast
// matters where char is signed, as 0x96 would otherwise widen to a negative number and spoil the
// upper bits. The caller makes sure that four bytes are there.
uint32_t bigEndian32(const std::string &bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// --- every picture file ---------------------------------------------------

using PictureFileTest = testing::TestWithParam<std::string>;

TEST_P(PictureFileTest, IsPlain24BitRgbPng)
{
    const std::string bytes = readFile(filePath(GetParam()));
    // The 8 byte signature and the whole IHDR chunk: 4 for its length, 4 for its type, 13 of data
    // and 4 of checksum. With 33 bytes present, the fixed offsets below are in range.
    ASSERT_GE(bytes.size(), 33u);
    ASSERT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian32(bytes, 16), uint32_t(kWidth));
    EXPECT_EQ(bigEndian32(bytes, 20), uint32_t(kHeight));
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type: RGB without alpha";

    bool sawEnd = false;
    // Goes from chunk to chunk until IEND. The bound makes sure that a chunk's length and type can
    // be read before they are.
    for (size_t at = 8; at + 8 <= bytes.size() && !sawEnd;) {
        const uint32_t length = bigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        EXPECT_NE(type, "PLTE");
        EXPECT_NE(type, "tRNS");
        sawEnd = type == "IEND";
        // The 12 covers the length, type and checksum, which the stored length leaves out. IHDR at
        // 8 with 13 bytes of data leads to 8 + 12 + 13 = 33, the start of the next chunk.
        at += 12 + length;
    }
    EXPECT_TRUE(sawEnd) << "chunks run past the end of the file";
}

TEST_P(PictureFileTest, HoldsOnlyWhiteBlackAndRedInTheLastStage)
{
    const QImage image = loadPicture(GetParam());
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_FALSE(image.hasAlphaChannel());

    // Red is wanted in man10 and banned elsewhere, so the count below must be above zero there and
    // zero in the others.
    const bool redAllowed = GetParam() == kPictures[kHanged];
    int red = 0;
    int other = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (inkMatches(pixel, Ink::Red))
                ++red;
            else if (!inkMatches(pixel, Ink::White) && !inkMatches(pixel, Ink::Black))
                ++other;
        }
    }
    EXPECT_EQ(other, 0) << "pixels neither white, black nor red";
    if (redAllowed)
        EXPECT_GT(red, 0);
    else
        EXPECT_EQ(red, 0);
}

TEST_P(PictureFileTest, EmbeddedCopyIsTheFile)
{
    // Resources linked in from a static library are not registered by themselves, so this comes
    // before the file is opened.
    initEmbeddedPictures();
    QFile embedded(QString::fromStdString(":/assets/" + GetParam() + ".png"));
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << embedded.fileName().toStdString();
    const QByteArray bytes = embedded.readAll();
    // The size is passed along because a PNG holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(std::string(bytes.constData(), bytes.size()), readFile(filePath(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Assets, PictureFileTest, testing::ValuesIn(kPictures),
    [](const testing::TestParamInfo<std::string> &info) { return info.param; });

// --- the stages build on one another ----------------------------------------

using StageTest = testing::TestWithParam<int>;

TEST_P(StageTest, KeepsEveryLineOfTheStageBefore)
{
    const int stage = GetParam();
    const QImage before = loadPicture(kPictures[stage - 1]);
    const QImage after = loadPicture(kPictures[stage]);
    ASSERT_EQ(before.size(), after.size());

    int lost = 0;
    int added = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool wasBlack = inkMatches(before.pixel(x, y), Ink::Black);
            const bool isBlack = inkMatches(after.pixel(x, y), Ink::Black);
            // The count goes up for each lost pixel, but only the first one reports its place, so
            // a shifted drawing does not flood the log.
            if (wasBlack && !isBlack && lost++ == 0)
                ADD_FAILURE() << "first lost pixel at " << x << ", " << y;
            added += !wasBlack && isBlack;
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_GT(added, 0) << kPictures[stage] << " adds nothing";
}

// The range leaves out its end, so stages 1 to 9 run, each against the one before it. Stage 10
// would fail, as its figure has moved.
INSTANTIATE_TEST_SUITE_P(Gallows, StageTest, testing::Range(1, kHanged),
    [](const testing::TestParamInfo<int> &info) { return kPictures[info.param]; });

TEST(HangedFigure, IsTheStandingFigureDroppedBy41Rows)
{
    const QImage standing = loadPicture("man9");
    const QImage hanged = loadPicture("man10");
    constexpr int drop = 41;

    // Body, arms and legs, from below the neck band down to the floor.
    int differing = 0;
    // Row 130 of the hanged figure is held against row 89 of the standing one, and row 188 against
    // row 147.
    for (int y = 130; y <= 188; ++y)
        for (int x = 12; x < kWidth; ++x)
            differing += hanged.pixel(x, y) != standing.pixel(x, y - drop);
    EXPECT_EQ(differing, 0);

    // The head is heavier, never lighter: every line of the standing head is still inked.
    int lost = 0;
    // Rows 35 to 82 of the standing head land on rows 76 to 123. Black that turned red still
    // counts as inked; only white counts as lost.
    for (int y = 35; y <= 82; ++y)
        for (int x = 54; x <= 101; ++x)
            lost += inkMatches(standing.pixel(x, y), Ink::Black)
                && inkMatches(hanged.pixel(x, y + drop), Ink::White);
    EXPECT_EQ(lost, 0);
}

// Where each line of the pictures lies is checked, pixel by pixel, by the generator's check
// (pictures.generator_matches_assets): tools/make_gallows.py keeps those landmarks.

} // namespace
