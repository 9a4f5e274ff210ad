/*
 * Checks the hangman pictures themselves, from file format down to single pixels. Each PNG is
 * first read as raw bytes and then decoded, and its embedded copy is compared with the file. After
 * that neighbouring stages are compared, so that each one only adds black to the one before, and
 * the last stage is checked as the standing figure moved down. A table of rectangles pins the
 * landmarks of the drawing to exact coordinates. All of it relies on the order of kPictures, where
 * an index is also the stage number.
 */
#include "tests/support/test_support.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// Outside any namespace: the macro declares the resource's init function at global scope.
static void initEmbeddedPictures() { Q_INIT_RESOURCE(assets); }

namespace {

// Pixels run from 0 to 149 across and 0 to 199 down, which the coordinates in the landmark table
// rely on.
constexpr int kWidth = 150;
constexpr int kHeight = 200;

// Index 0 is the bare floor, index k the stage picture man<k>.
const std::vector<std::string> kPictures = {
    "Image4", "man1", "man2", "man3", "man4", "man5", "man6", "man7", "man8", "man9", "man10"};
// Index of man10, the one picture where red is allowed. It also breaks the rule that a stage keeps
// all earlier lines, because the figure drops and the floor opens.
constexpr int kHanged = 10;

// Points into the source tree, so the tests read the pictures as they are on disk and not the
// copies built into the program.
std::string filePath(const std::string &picture)
{
    return sourcePath("assets/" + picture + ".png").string();
}

// Returns a null image after reporting a file that does not load, since ADD_FAILURE does not end
// the test. A null image measures 0 by 0, so a caller that asserts the size against kWidth and
// kHeight stops before it reads pixels.
QImage loadPicture(const std::string &picture)
{
    QImage image(QString::fromStdString(filePath(picture)));
    if (image.isNull())
        ADD_FAILURE() << "cannot load " << filePath(picture);
    return image;
}

// NotRed is for places where red borders on the drawing and the neighbour may be black or white,
// such as the edges of the noose.
enum class Ink { White, Black, Red, NotRed };

// Compares the whole colour value with no tolerance, and qRgb makes it fully opaque. A smoothed
// edge pixel such as (1, 0, 0) is therefore neither Black nor Red, but it does count as NotRed.
bool inkMatches(QRgb pixel, Ink ink)
{
    switch (ink) {
    case Ink::White:
        return pixel == qRgb(255, 255, 255);
    case Ink::Black:
        return pixel == qRgb(0, 0, 0);
    case Ink::Red:
        return pixel == qRgb(255, 0, 0);
    case Ink::NotRed:
        return pixel != qRgb(255, 0, 0);
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new ink is not handled.
    return false;
}

// Gives the wording for failure messages, so a new Ink value needs a name here as well as a rule
// in inkMatches.
const char *inkName(Ink ink)
{
    switch (ink) {
    case Ink::White:
        return "white";
    case Ink::Black:
        return "black";
    case Ink::Red:
        return "red";
    case Ink::NotRed:
        return "not red";
    }
    return "?";
}

// Reads four bytes with the highest first, the order PNG uses for its numbers. The caller must
// make sure that at + 4 does not exceed the size, because nothing is checked here.
uint32_t bigEndian32(const std::string &bytes, size_t at)
{
    uint32_t value = 0;
    // The cast matters where char is signed: the width 150 is stored as 00 00 00 96, and 0x96
    // would otherwise become -106 and fill the upper bits with ones.
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// --- every picture file ---------------------------------------------------

using PictureFileTest = testing::TestWithParam<std::string>;

// Works on the bytes because a decoder may convert the pixels on loading and so hide how the file
// stores them.
TEST_P(PictureFileTest, IsPlain24BitRgbPng)
{
    const std::string bytes = readFile(filePath(GetParam()));
    // 8 bytes of signature plus the 25 of the IHDR chunk: length 4, type 4, data 13, checksum 4.
    // All the fixed offsets below lie inside these 33 bytes.
    ASSERT_GE(bytes.size(), 33u);
    ASSERT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    ASSERT_EQ(bytes.substr(12, 4), "IHDR");
    // The header data starts at 16, after the signature (8), the chunk length (4) and the type
    // (4). Width and height take four bytes each, which puts the bit depth at 24 and the colour
    // type at 25.
    EXPECT_EQ(bigEndian32(bytes, 16), uint32_t(kWidth));
    EXPECT_EQ(bigEndian32(bytes, 20), uint32_t(kHeight));
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type: RGB without alpha";

    bool sawEnd = false;
    // Walks the chunks from the end of the signature to IEND. The condition leaves room for a
    // length and a type, so both can be read; a step that lands past the end stops the loop with
    // sawEnd still false.
    for (size_t at = 8; at + 8 <= bytes.size() && !sawEnd;) {
        const uint32_t length = bigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // An RGB file may still carry a palette or a transparent colour in chunks of its own, so
        // the colour type alone does not rule them out.
        EXPECT_NE(type, "PLTE");
        EXPECT_NE(type, "tRNS");
        sawEnd = type == "IEND";
        // The length counts only the data, so 12 covers the length, type and checksum fields. IHDR
        // with its 13 bytes leads from 8 to 33.
        at += 12 + length;
    }
    EXPECT_TRUE(sawEnd) << "chunks run past the end of the file";
}

// Sorts each pixel into white, black, red or other. Other must stay at zero, which also rules out
// smoothed edges, and red must be absent everywhere but in man10, where some is required.
TEST_P(PictureFileTest, HoldsOnlyWhiteBlackAndRedInTheLastStage)
{
    const QImage image = loadPicture(GetParam());
    // Ends the test on a picture of another size, before the loops ask for pixels outside it.
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_FALSE(image.hasAlphaChannel());

    // Compared by name, because the parameter is the picture's name and not its index.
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
    // Has to come before the open: paths under :/ are found only once the resource is registered,
    // which does not happen by itself when it is linked in from a static library.
    initEmbeddedPictures();
    QFile embedded(QString::fromStdString(":/assets/" + GetParam() + ".png"));
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly)) << embedded.fileName().toStdString();
    const QByteArray bytes = embedded.readAll();
    // The size is passed along because PNG data contains zero bytes, where a string built from the
    // pointer alone would end.
    EXPECT_EQ(std::string(bytes.constData(), bytes.size()), readFile(filePath(GetParam())));
}

// The picture names serve as test names, so they may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Assets, PictureFileTest, testing::ValuesIn(kPictures),
    [](const testing::TestParamInfo<std::string> &info) { return info.param; });

// --- the stages build on one another ----------------------------------------

using StageTest = testing::TestWithParam<int>;

// The parameter is the later picture of the pair: 1 compares man1 with the bare floor of Image4, 9
// compares man9 with man8. Black may be added but not lost, and each stage has to add at least one
// pixel.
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
            // The count goes up for each lost pixel, but only the first is reported by position,
            // so a shifted picture does not flood the output.
            if (wasBlack && !isBlack && lost++ == 0)
                ADD_FAILURE() << "first lost pixel at " << x << ", " << y;
            // The condition adds 1 or 0, so this counts the pixels that are black only in the
            // later picture.
            added += !wasBlack && isBlack;
        }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_GT(added, 0) << kPictures[stage] << " adds nothing";
}

// Range leaves out its end, so the stages are 1 to 9 and man10 is not compared with man9 here.
INSTANTIATE_TEST_SUITE_P(Gallows, StageTest, testing::Range(1, kHanged),
    [](const testing::TestParamInfo<int> &info) { return kPictures[info.param]; });

// Row y of man10 is held against row y - 41 of man9, so a change to the standing body, arms or
// head needs the same change in man10.
TEST(HangedFigure, IsTheStandingFigureDroppedBy41Rows)
{
    const QImage standing = loadPicture("man9");
    const QImage hanged = loadPicture("man10");
    constexpr int drop = 41;

    // Body, arms and legs, from below the neck band down to the floor.
    int differing = 0;
    // Row 130 is matched with 89 and row 188 with 147. The range stops just above the floor, which
    // starts at 189, and begins at column 12 to leave out the post and the column beside it, which
    // do not drop.
    for (int y = 130; y <= 188; ++y)
        for (int x = 12; x < kWidth; ++x)
            differing += hanged.pixel(x, y) != standing.pixel(x, y - drop);
    EXPECT_EQ(differing, 0);

    // The head is heavier, never lighter: every line of the standing head is still inked.
    int lost = 0;
    // Columns 54 to 101 and rows 35 to 82 frame the standing head, which lands on rows 76 to 123.
    // Only black that turned white counts as lost, because the red noose may cover parts of the
    // head.
    for (int y = 35; y <= 82; ++y)
        for (int x = 54; x <= 101; ++x)
            lost += inkMatches(standing.pixel(x, y), Ink::Black)
                && inkMatches(hanged.pixel(x, y + drop), Ink::White);
    EXPECT_EQ(lost, 0);
}

// --- landmarks, pixel by pixel ------------------------------------------------

struct Rect
{
    // Since the last column and row belong to the area, one pixel is written with equal ends, like
    // {74, 134, 74, 134}, and the post from 5 to 10 is six pixels wide.
    int left, top, right, bottom; // both ends included
};

// A rectangle that must have one ink throughout in a run of pictures. Edges are pinned by pairs:
// left_leg_at_139 wants columns 72 to 77 black, and left_of_left_leg_at_139 wants column 71 white,
// so a leg that is one pixel too wide or shifted fails.
struct Landmark
{
    // Becomes part of the test name, so it may hold only letters, digits and underscores, and must
    // not occur twice for the same picture.
    const char *name;
    int first, last; // the pictures it holds in, as indices into kPictures
    Rect area;
    Ink ink;
};

// Lets the table name the bare floor like kHanged names the last stage. A run in the table ends
// where a later stage draws over the area: right_of_right_leg_at_175 stops at picture 8, because
// the right foot of man9 covers column 105 in that row.
constexpr int kImage4 = 0;

// clang-format off
const Landmark kLandmarks[] = {
    // The floor, and the white margin below it.
    {"floor_bar", kImage4, 9, {0, 189, 149, 194}, Ink::Black},
    {"below_floor", kImage4, 9, {0, 195, 149, 199}, Ink::White},
    {"above_floor", kImage4, kImage4, {0, 0, 149, 188}, Ink::White},
    {"just_above_floor", 1, 9, {11, 182, 149, 188}, Ink::White},

    // Post, beam, brace and rope end.
    {"left_of_post", 1, kHanged, {0, 0, 4, 188}, Ink::White},
    {"above_beam", 1, kHanged, {0, 0, 149, 4}, Ink::White},
    {"post", 1, kHanged, {5, 5, 10, 188}, Ink::Black},
    {"beam", 1, kHanged, {5, 5, 82, 10}, Ink::Black},
    {"past_beam_end", 1, kHanged, {83, 5, 149, 10}, Ink::White},
    {"brace_under_beam", 1, kHanged, {27, 11, 34, 11}, Ink::Black},
    {"under_beam_left_of_brace", 1, kHanged, {11, 11, 26, 11}, Ink::White},
    {"under_beam_right_of_brace", 1, kHanged, {35, 11, 76, 11}, Ink::White},
    {"brace_at_post", 1, kHanged, {11, 27, 11, 34}, Ink::Black},
    {"post_side_above_brace", 1, kHanged, {11, 12, 11, 26}, Ink::White},
    {"post_side_below_brace", 1, kHanged, {11, 35, 11, 188}, Ink::White},
    {"rope_end", 1, kHanged, {77, 11, 82, 18}, Ink::Black},
    {"left_of_rope_end", 1, kHanged, {76, 11, 76, 18}, Ink::White},
    {"right_of_rope_end", 1, kHanged, {83, 11, 83, 18}, Ink::White},
    {"empty_under_rope", 1, 1, {35, 19, 149, 188}, Ink::White},
    {"empty_right_of_post", 1, 1, {12, 35, 149, 188}, Ink::White},

    // The head hangs free of the rope.
    {"rows_between_rope_and_head", 2, 9, {35, 19, 149, 34}, Ink::White},
    {"head_left_side", 2, 9, {54, 58, 58, 59}, Ink::Black},
    {"head_right_side", 2, 9, {97, 58, 101, 59}, Ink::Black},
    {"head_top", 2, 9, {77, 35, 78, 39}, Ink::Black},
    {"head_bottom", 2, 9, {77, 78, 78, 82}, Ink::Black},
    {"left_of_head", 2, 9, {53, 35, 53, 82}, Ink::White},
    {"right_of_head", 2, 9, {102, 35, 102, 82}, Ink::White},
    {"head_hole_across", 2, 9, {61, 58, 94, 59}, Ink::White},
    {"head_hole_down", 2, 9, {77, 42, 78, 75}, Ink::White},
    {"under_head", 2, 2, {54, 83, 101, 83}, Ink::White},
    {"under_head_left_of_neck", 3, 9, {54, 83, 74, 83}, Ink::White},
    {"under_head_right_of_neck", 3, 9, {81, 83, 101, 83}, Ink::White},

    // Body.
    {"body", 3, 9, {75, 83, 80, 137}, Ink::Black},
    {"left_of_neck", 3, 9, {74, 83, 74, 89}, Ink::White},
    {"right_of_neck", 3, 9, {81, 83, 81, 90}, Ink::White},
    {"left_of_body_between_arm_and_leg", 3, 9, {74, 97, 74, 133}, Ink::White},
    {"right_of_body_between_arm_and_leg", 3, 9, {81, 97, 81, 136}, Ink::White},
    {"below_body", 3, 5, {60, 138, 95, 188}, Ink::White},

    // Arms.
    {"no_left_arm", 1, 3, {40, 84, 74, 133}, Ink::White},
    {"left_arm_at_body", 4, 9, {74, 90, 74, 96}, Ink::Black},
    {"left_hand", 4, 9, {45, 99, 45, 104}, Ink::Black},
    {"above_left_hand", 4, 9, {45, 90, 45, 98}, Ink::White},
    {"below_left_hand", 4, 9, {45, 105, 45, 110}, Ink::White},
    {"past_left_hand", 4, 9, {40, 90, 44, 110}, Ink::White},
    {"no_right_arm", 1, 4, {81, 84, 115, 136}, Ink::White},
    {"right_arm_at_body", 5, 9, {81, 91, 81, 96}, Ink::Black},
    {"right_hand", 5, 9, {110, 98, 110, 103}, Ink::Black},
    {"above_right_hand", 5, 9, {110, 90, 110, 97}, Ink::White},
    {"below_right_hand", 5, 9, {110, 104, 110, 110}, Ink::White},
    {"past_right_hand", 5, 9, {111, 90, 115, 110}, Ink::White},

    // Legs.
    {"no_left_leg", 1, 5, {40, 138, 74, 188}, Ink::White},
    {"left_leg_leaves_body", 6, 9, {74, 134, 74, 134}, Ink::Black},
    {"left_leg_start_outside", 6, 9, {73, 134, 73, 134}, Ink::White},
    {"left_leg_at_139", 6, 9, {72, 139, 77, 139}, Ink::Black},
    {"left_of_left_leg_at_139", 6, 9, {71, 139, 71, 139}, Ink::White},
    {"left_leg_at_175", 6, 9, {52, 175, 57, 175}, Ink::Black},
    {"left_of_left_leg_at_175", 6, 9, {51, 175, 51, 175}, Ink::White},
    {"right_of_left_leg_at_175", 6, 9, {58, 175, 58, 175}, Ink::White},
    {"left_leg_ends_at_177", 6, 7, {40, 178, 60, 188}, Ink::White},
    {"no_right_leg", 1, 6, {81, 138, 115, 188}, Ink::White},
    {"right_leg_leaves_body", 7, 9, {81, 137, 81, 137}, Ink::Black},
    {"right_leg_start_outside", 7, 9, {82, 137, 82, 138}, Ink::White},
    {"right_leg_at_139", 7, 9, {78, 139, 82, 139}, Ink::Black},
    {"right_of_right_leg_at_139", 7, 9, {83, 139, 83, 139}, Ink::White},
    {"right_leg_at_175", 7, 9, {98, 175, 104, 175}, Ink::Black},
    {"left_of_right_leg_at_175", 7, 9, {97, 175, 97, 175}, Ink::White},
    {"right_of_right_leg_at_175", 7, 8, {105, 175, 105, 175}, Ink::White},
    {"right_leg_ends_at_177", 7, 8, {95, 178, 115, 188}, Ink::White},

    // Feet.
    {"no_left_foot", 1, 7, {37, 176, 49, 181}, Ink::White},
    {"left_foot", 8, 9, {37, 176, 55, 181}, Ink::Black},
    {"past_left_foot", 8, 9, {36, 176, 36, 181}, Ink::White},
    {"above_left_foot", 8, 9, {37, 175, 50, 175}, Ink::White},
    {"below_left_foot", 8, 9, {37, 182, 55, 188}, Ink::White},
    {"no_right_foot", 1, 8, {106, 174, 116, 179}, Ink::White},
    {"right_foot", 9, 9, {99, 174, 116, 179}, Ink::Black},
    {"past_right_foot", 9, 9, {117, 174, 117, 179}, Ink::White},
    {"above_right_foot", 9, 9, {104, 173, 116, 173}, Ink::White},
    {"below_right_foot", 9, 9, {99, 180, 116, 188}, Ink::White},

    // The hanging: red rope, heavier head lower down, noose.
    {"red_rope_top", kHanged, kHanged, {77, 19, 82, 19}, Ink::Red},
    {"red_rope_core", kHanged, kHanged, {77, 19, 81, 75}, Ink::Red},
    {"red_rope_shifted", kHanged, kHanged, {76, 51, 81, 75}, Ink::Red},
    {"left_of_red_rope_top", kHanged, kHanged, {76, 19, 76, 19}, Ink::White},
    {"left_of_red_rope", kHanged, kHanged, {75, 19, 75, 75}, Ink::White},
    {"right_of_red_rope", kHanged, kHanged, {83, 19, 83, 75}, Ink::White},
    {"right_of_shifted_red_rope", kHanged, kHanged, {82, 51, 82, 75}, Ink::White},
    {"no_red_above_rope", kHanged, kHanged, {0, 0, 149, 18}, Ink::NotRed},
    {"hanged_head_crown", kHanged, kHanged, {73, 76, 82, 76}, Ink::Black},
    {"hanged_head_solid_top", kHanged, kHanged, {66, 79, 89, 83}, Ink::Black},
    {"hanged_head_left_side", kHanged, kHanged, {54, 99, 59, 100}, Ink::Black},
    {"hanged_head_right_side_heavier", kHanged, kHanged, {94, 99, 101, 100}, Ink::Black},
    {"left_of_hanged_head", kHanged, kHanged, {53, 76, 53, 123}, Ink::White},
    {"right_of_hanged_head", kHanged, kHanged, {102, 76, 102, 123}, Ink::White},
    {"face_inside_noose", kHanged, kHanged, {70, 98, 85, 108}, Ink::White},
    {"noose_knot", kHanged, kHanged, {73, 84, 80, 84}, Ink::Red},
    {"left_of_noose_knot", kHanged, kHanged, {72, 84, 72, 84}, Ink::NotRed},
    {"right_of_noose_knot", kHanged, kHanged, {81, 84, 81, 84}, Ink::NotRed},
    {"noose_left_strand", kHanged, kHanged, {63, 98, 68, 108}, Ink::Red},
    {"outside_left_strand", kHanged, kHanged, {62, 98, 62, 108}, Ink::NotRed},
    {"inside_left_strand", kHanged, kHanged, {69, 98, 69, 108}, Ink::NotRed},
    {"noose_right_strand", kHanged, kHanged, {87, 98, 93, 108}, Ink::Red},
    {"inside_right_strand", kHanged, kHanged, {86, 98, 86, 108}, Ink::NotRed},
    {"outside_right_strand", kHanged, kHanged, {94, 98, 94, 108}, Ink::NotRed},
    {"neck_band_over_chin_and_body", kHanged, kHanged, {75, 123, 80, 129}, Ink::Red},
    {"neck_band_widest", kHanged, kHanged, {64, 124, 92, 124}, Ink::Red},
    {"left_of_neck_band_widest", kHanged, kHanged, {63, 124, 63, 124}, Ink::NotRed},
    {"right_of_neck_band_widest", kHanged, kHanged, {93, 124, 93, 124}, Ink::NotRed},
    {"neck_band_bottom", kHanged, kHanged, {71, 129, 85, 129}, Ink::Red},
    {"left_of_neck_band_bottom", kHanged, kHanged, {70, 129, 70, 129}, Ink::NotRed},
    {"right_of_neck_band_bottom", kHanged, kHanged, {86, 129, 86, 129}, Ink::NotRed},
    {"no_red_below_neck_band", kHanged, kHanged, {0, 130, 149, 199}, Ink::NotRed},

    // The hanged figure below the neck.
    {"hanged_body", kHanged, kHanged, {75, 130, 80, 178}, Ink::Black},
    {"above_hanged_arms", kHanged, kHanged, {40, 130, 74, 130}, Ink::White},
    {"hanged_left_arm_at_body", kHanged, kHanged, {74, 131, 74, 137}, Ink::Black},
    {"hanged_left_hand", kHanged, kHanged, {45, 140, 45, 145}, Ink::Black},
    {"hanged_right_arm_at_body", kHanged, kHanged, {81, 132, 81, 137}, Ink::Black},
    {"hanged_right_hand", kHanged, kHanged, {110, 139, 110, 144}, Ink::Black},
    {"below_hanged_left_arm", kHanged, kHanged, {40, 146, 74, 174}, Ink::White},
    {"below_hanged_right_arm", kHanged, kHanged, {81, 145, 115, 177}, Ink::White},
    {"hanged_left_leg_starts", kHanged, kHanged, {74, 175, 74, 175}, Ink::Black},
    {"no_left_foot_when_hanged", kHanged, kHanged, {37, 176, 55, 181}, Ink::White},
    {"no_right_foot_when_hanged", kHanged, kHanged, {99, 174, 116, 179}, Ink::White},
    {"left_leg_off_bottom_edge", kHanged, kHanged, {62, 199, 65, 199}, Ink::Black},
    {"right_leg_off_bottom_edge", kHanged, kHanged, {90, 199, 93, 199}, Ink::Black},

    // The open trapdoor.
    {"floor_left_of_cut", kHanged, kHanged, {0, 189, 23, 194}, Ink::Black},
    {"floor_right_of_cut", kHanged, kHanged, {128, 189, 149, 194}, Ink::Black},
    {"cut_top_left", kHanged, kHanged, {24, 189, 60, 189}, Ink::White},
    {"cut_top_right", kHanged, kHanged, {95, 189, 127, 189}, Ink::White},
    {"cut_edge_bottom_left", kHanged, kHanged, {24, 194, 27, 194}, Ink::Black},
    {"cut_edge_bottom_right", kHanged, kHanged, {122, 194, 127, 194}, Ink::Black},
    {"cut_bottom_left", kHanged, kHanged, {28, 194, 60, 194}, Ink::White},
    {"cut_bottom_right", kHanged, kHanged, {95, 194, 121, 194}, Ink::White},
    {"left_leaf_top", kHanged, kHanged, {20, 195, 28, 195}, Ink::Black},
    {"left_leaf_bottom", kHanged, kHanged, {25, 199, 31, 199}, Ink::Black},
    {"left_of_left_leaf_top", kHanged, kHanged, {19, 195, 19, 195}, Ink::White},
    {"right_of_left_leaf_top", kHanged, kHanged, {29, 195, 29, 195}, Ink::White},
    {"left_of_left_leaf_bottom", kHanged, kHanged, {24, 199, 24, 199}, Ink::White},
    {"right_of_left_leaf_bottom", kHanged, kHanged, {32, 199, 32, 199}, Ink::White},
    {"right_leaf_top", kHanged, kHanged, {121, 195, 129, 195}, Ink::Black},
    {"right_leaf_bottom", kHanged, kHanged, {119, 199, 124, 199}, Ink::Black},
    {"left_of_right_leaf_top", kHanged, kHanged, {120, 195, 120, 195}, Ink::White},
    {"right_of_right_leaf_top", kHanged, kHanged, {130, 195, 130, 195}, Ink::White},
    {"left_of_right_leaf_bottom", kHanged, kHanged, {118, 199, 118, 199}, Ink::White},
    {"right_of_right_leaf_bottom", kHanged, kHanged, {125, 199, 125, 199}, Ink::White},
    {"under_floor_outside_leaves", kHanged, kHanged, {0, 195, 19, 199}, Ink::White},
};
// clang-format on

struct LandmarkCase
{
    // Index into kPictures, between the landmark's first and last.
    int picture;
    // Points into kLandmarks, which lives as long as the program, so copying a case is cheap and
    // the pointer stays valid while tests run.
    const Landmark *landmark;
};

// Makes one case for each picture a landmark holds in, so that a failure names both. floor_bar
// with its range 0 to 9 gives ten cases, and red_rope_top gives one.
std::vector<LandmarkCase> landmarkCases()
{
    std::vector<LandmarkCase> cases;
    // Must loop by reference: the address taken below would otherwise be that of a loop copy that
    // is gone by the time the tests run.
    for (const Landmark &landmark : kLandmarks)
        for (int picture = landmark.first; picture <= landmark.last; ++picture)
            cases.push_back({picture, &landmark});
    return cases;
}

// Prints the picture and the landmark in failure messages, where GoogleTest would otherwise show
// the bytes of the index and pointer.
void PrintTo(const LandmarkCase &c, std::ostream *os)
{
    *os << kPictures[c.picture] << " " << c.landmark->name;
}

using LandmarkTest = testing::TestWithParam<LandmarkCase>;

// Loads the picture anew for each case, so cases do not depend on each other and can be run singly
// by name.
TEST_P(LandmarkTest, HasItsColourThroughout)
{
    const LandmarkCase &c = GetParam();
    const QImage image = loadPicture(kPictures[c.picture]);
    // Keeps the loops below inside the image, as the table's coordinates reach up to column 149
    // and row 199.
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));

    const Rect &area = c.landmark->area;
    int wrong = 0;
    // Both loops use <= because the ends belong to the area; with < a one-pixel landmark would
    // check nothing and pass.
    for (int y = area.top; y <= area.bottom; ++y) {
        for (int x = area.left; x <= area.right; ++x) {
            if (inkMatches(image.pixel(x, y), c.landmark->ink))
                continue;
            // Shows the position and colour of the first wrong pixel only; the total follows in
            // the last check, which tells a stray pixel from a shifted shape.
            if (wrong++ == 0)
                ADD_FAILURE() << "pixel " << x << ", " << y << " is "
                              << QColor(image.pixel(x, y)).name().toStdString() << ", not "
                              << inkName(c.landmark->ink);
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels off in " << c.landmark->name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, LandmarkTest, testing::ValuesIn(landmarkCases()),
    [](const testing::TestParamInfo<LandmarkCase> &info) {
        // Gives names such as man3_body, which can be used in a test filter. Two landmarks of the
        // same name in one picture would clash, and GoogleTest does not accept duplicate names.
        return kPictures[info.param.picture] + "_" + info.param.landmark->name;
    });

} // namespace
