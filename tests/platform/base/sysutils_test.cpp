/*
 * Checks number parsing and formatting, the texts of I/O errors, and the random generator with its
 * seeding from the clock. The cases StrToInt accepts and those it rejects run through one test
 * body, which tells them apart by whether a value is given. The generator's state is shared by the
 * whole process, so each random test seeds it before drawing and does not depend on the order of
 * tests. The clock test changes the process's time zone and puts it back at the end.
 */
#include "platform/base/sysutils.h"

#include <QTime>
#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace {

// A text and the number it stands for; without a value, written {} in the table, the text must be
// refused with EConvertError.
struct StrToIntCase
{
    const char *text;
    std::optional<std::int32_t> value;
};

void PrintTo(const StrToIntCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

using StrToIntTest = testing::TestWithParam<StrToIntCase>;

TEST_P(StrToIntTest, AcceptsOnlyWholeNumbers)
{
    const StrToIntCase &c = GetParam();
    if (c.value) {
        EXPECT_EQ(StrToInt(c.text), *c.value);
        return;
    }
    try {
        StrToInt(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'" + std::string(c.text) + "' is not a valid integer value");
    }
}

// Hex digits fill the 32 bits as they are, and the sign is applied afterwards: $FFFFFFFF is -1, so
// -$FFFFFFFF is 1, while -$80000000 wraps round to INT32_MIN again. Leading spaces are skipped,
// and decimal numbers may have any number of leading zeros.
INSTANTIATE_TEST_SUITE_P(Accepted, StrToIntTest,
    testing::Values(StrToIntCase{"0", 0}, StrToIntCase{"+0", 0}, StrToIntCase{"-0", 0},
        StrToIntCase{" -7", -7}, StrToIntCase{"   12", 12}, StrToIntCase{"+5", 5},
        StrToIntCase{"007", 7}, StrToIntCase{"00000000000000000042", 42},
        StrToIntCase{"2147483647", INT32_MAX}, StrToIntCase{"-2147483648", INT32_MIN},
        StrToIntCase{"70000", 70000}, StrToIntCase{"$0", 0}, StrToIntCase{"$a", 10},
        StrToIntCase{"$Ff", 255}, StrToIntCase{"$7fffffff", INT32_MAX},
        StrToIntCase{"$80000000", INT32_MIN}, StrToIntCase{"$FFFFFFFF", -1},
        StrToIntCase{"$00000010", 16}, StrToIntCase{" +$10", 16}, StrToIntCase{"-$1", -1},
        StrToIntCase{"-$FFFFFFFF", 1}, StrToIntCase{"-$80000000", INT32_MIN}));

// Hex takes at most eight digits, zeros included: $00000010 is accepted, but $000000001 has nine
// and is refused although its value is 1. Spaces may stand only before the sign, and a tab is not
// accepted as one.
INSTANTIATE_TEST_SUITE_P(Rejected, StrToIntTest,
    testing::Values(StrToIntCase{"", {}}, StrToIntCase{" ", {}}, StrToIntCase{"-", {}},
        StrToIntCase{"+", {}}, StrToIntCase{" -", {}}, StrToIntCase{"$", {}},
        StrToIntCase{"-$", {}}, StrToIntCase{"7 ", {}}, StrToIntCase{"7\r", {}},
        StrToIntCase{"1 2", {}}, StrToIntCase{"- 7", {}}, StrToIntCase{"+-7", {}},
        StrToIntCase{"--7", {}}, StrToIntCase{"12abc", {}}, StrToIntCase{"abc", {}},
        StrToIntCase{"0x10", {}}, StrToIntCase{"$100000000", {}}, StrToIntCase{"$000000001", {}},
        StrToIntCase{"$g", {}}, StrToIntCase{"$ 1", {}}, StrToIntCase{"2147483648", {}},
        StrToIntCase{"-2147483649", {}}, StrToIntCase{"99999999999999999999", {}},
        StrToIntCase{"\t7", {}}, StrToIntCase{"7\t", {}}, StrToIntCase{"1.5", {}},
        StrToIntCase{"1e3", {}}, StrToIntCase{"\xB2", {}}));

TEST(StrToInt, MessageKeepsTheWholeTextAndItsOddBytes)
{
    // The length 4 keeps the zero byte, where a plain literal would end the string after the 1.
    // The literal is split because \0 followed by 2 would be read as one octal escape.
    const std::string text("1\0"
                           "2\xE9",
        4);
    try {
        StrToInt(text);
        FAIL() << "accepted";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'" + text + "' is not a valid integer value");
    }
}

TEST(IntToStr, WritesPlainDecimalThatReadsBack)
{
    // INT32_MIN has no positive counterpart in 32 bits, so writing it by negating first would
    // overflow.
    for (const std::int32_t value : {0, 7, -7, 4464, INT32_MAX, INT32_MIN}) {
        const std::string text = IntToStr(value);
        EXPECT_EQ(text, std::to_string(value));
        EXPECT_EQ(StrToInt(text), value);
    }
}

TEST(IoErrorMessage, NamesTheKnownCodesAndNumbersTheRest)
{
    // Codes without a text fall back to their number, among them 0 and the negative -1, which
    // keeps its sign.
    const std::array<std::pair<int, const char *>, 14> cases{{
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {15, "Invalid drive"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {1, "I/O error 1"},
        {103, "I/O error 103"},
        {104, "I/O error 104"},
        {1005, "I/O error 1005"},
        {-1, "I/O error -1"},
    }};
    for (const auto &[number, message] : cases) {
        const auto code = static_cast<IoCode>(number);
        EXPECT_EQ(ioErrorMessage(code), message) << number;
        const EInOutError error(code);
        EXPECT_EQ(error.errorCode(), code) << number;
        EXPECT_EQ(error.message(), message);
    }
}

// Codes without a text of their own show the classic runtime's numbers.
TEST(IoErrorMessage, MisuseAndFaultCodesShowTheirClassicNumbers)
{
    // Going through the names also pins the number of each one: FileNotOpen has to be 103, for
    // example.
    const std::array<std::pair<IoCode, const char *>, 6> cases{{
        {IoCode::WriteFault, "I/O error 29"},
        {IoCode::ReadFault, "I/O error 30"},
        {IoCode::FileNotAssigned, "I/O error 102"},
        {IoCode::FileNotOpen, "I/O error 103"},
        {IoCode::FileNotOpenForInput, "I/O error 104"},
        {IoCode::FileNotOpenForOutput, "I/O error 105"},
    }};
    for (const auto &[code, message] : cases)
        EXPECT_EQ(EInOutError(code).message(), message);
}

TEST(Random, StaysInRangeAndTreatsEmptyRangesAsZero)
{
    RandSeed(7);
    for (const std::int32_t range : {0, -1, INT32_MIN})
        EXPECT_EQ(Random(range), 0) << range;
    // A range of 1 leaves only 0 to draw. The widest range must neither reach its limit nor turn
    // negative through overflow.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(Random(1), 0);
        const std::int32_t wide = Random(INT32_MAX);
        EXPECT_GE(wide, 0);
        EXPECT_LT(wide, INT32_MAX);
    }
}

TEST(Random, DrawsEveryValueAboutEquallyOften)
{
    // A fixed seed makes the counts the same on every run. Each value is expected 60000 / 6 =
    // 10000 times, and the limits below allow 500 either way.
    RandSeed(12345);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i)
        ++counts.at(static_cast<std::size_t>(Random(6)));
    for (const int count : counts) {
        EXPECT_GT(count, 9500);
        EXPECT_LT(count, 10500);
    }
}

TEST(Random, OneSeedGivesOneSequence)
{
    // Seeds on each call, so drawing twice with 99 also shows that the seed resets the whole state
    // and nothing of the first eight draws remains.
    const auto draw = [](std::uint32_t seed) {
        RandSeed(seed);
        std::array<std::int32_t, 8> values{};
        for (auto &value : values)
            value = Random(1000000);
        return values;
    };
    EXPECT_EQ(draw(99), draw(99));
    EXPECT_NE(draw(99), draw(100));
}

// Randomize seeds from the local time of day to the hundredth of a second, as Qt's clock, read
// just before and just after, tells it; a zone far from the machine's shows it is local time.
TEST(Randomize, SeedsFromTheLocalTimeOfDayInHundredths)
{
    const char *const zone = std::getenv("TZ");
    // Copied, because the setenv below may invalidate the pointer that getenv returned; afterwards
    // that pointer is only tested for null.
    const std::string previousZone = zone ? zone : "";
    // POSIX writes the offset with its sign reversed, so this zone is 5 hours 45 minutes ahead of
    // UTC.
    setenv("TZ", "XYZ-5:45", 1);
    tzset();
    const auto hundredthsNow = [] { return QTime::currentTime().msecsSinceStartOfDay() / 10; };
    int checked = 0;
    // Five good rounds are wanted; the spare attempts make up for any round dropped at midnight.
    for (int attempt = 0; attempt < 50 && checked < 5; ++attempt) {
        const int before = hundredthsNow();
        Randomize();
        // Drawn from the widest range, so that a wrong seed is unlikely to give the same number by
        // chance.
        const std::int32_t drawn = Random(INT32_MAX);
        const int after = hundredthsNow();
        if (after < before)
            continue; // midnight between the two readings
        // From Qt 6.8 on, Qt's clock can read a hundredth ahead of the game's realtime clock.
        bool found = false;
        // The seed cannot be read back, so each candidate is tried: with readings of 4000 and
        // 4001, the seeds 3999, 4000 and 4001.
        for (int seed = before - 1; seed <= after && !found; ++seed) {
            RandSeed(static_cast<std::uint32_t>(seed));
            found = Random(INT32_MAX) == drawn;
        }
        EXPECT_TRUE(found) << "no seed from " << before << " to " << after << " draws " << drawn;
        ++checked;
        // Longer than a hundredth of a second, so the next round starts from a different seed.
        std::this_thread::sleep_for(std::chrono::milliseconds(13));
    }
    EXPECT_EQ(checked, 5);
    // A variable that was not set is removed again, since an empty TZ means UTC and not the
    // system's own zone.
    if (zone)
        setenv("TZ", previousZone.c_str(), 1);
    else
        unsetenv("TZ");
    // Makes the C library take up the restored zone for whatever test runs next.
    tzset();
}

} // namespace
