/*
 * Checks a gauge's percentage, its range check on progress and its redraw count without drawing
 * anything. Two tables drive the percentage and the setters; the remaining tests follow one gauge
 * through a sequence of calls, where each step relies on the value the last one left.
 */
#include "ui/gauge.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

struct PercentCase
{
    std::int32_t max;
    std::int32_t progress;
    int percent;
};

void PrintTo(const PercentCase &c, std::ostream *os) { *os << c.progress << " in 0.." << c.max; }

using PercentTest = testing::TestWithParam<PercentCase>;

TEST_P(PercentTest, TruncatesTowardZero)
{
    const PercentCase &c = GetParam();
    TGauge gauge;
    // Widen first so that any progress is taken, then narrow without a range check.
    gauge.setMaxValue(kHighest);
    gauge.setProgress(c.progress);
    gauge.setMaxValue(c.max);
    // Guards the setup: had the gauge refused or clamped the progress, the percentage would be
    // checked for another value.
    ASSERT_EQ(gauge.progress(), c.progress);
    EXPECT_EQ(gauge.percentDone(), c.percent);
}

// 2 of 3 gives 200 / 3 = 66, and a maximum of 0 gives 0 instead of a division. In the last case
// 2,500,000,000 wraps to -1,794,967,296, which divided by 100,000,000 truncates to -17.
INSTANTIATE_TEST_SUITE_P(Table, PercentTest,
    testing::Values(PercentCase{3, 2, 66}, PercentCase{0, 0, 0}, PercentCase{10, 7, 70},
        PercentCase{10, 10, 100}, PercentCase{100, 0, 0}, PercentCase{10, 20, 200},
        PercentCase{-3, 2, -66},
        // 100 x 25,000,000 wraps around in 32 bits.
        PercentCase{100'000'000, 25'000'000, -17}));

// The change is applied twice to one new gauge, so it must set a fixed value that differs from the
// gauge's initial one.
struct Change
{
    const char *name;
    std::function<void(TGauge &)> apply;
};

void PrintTo(const Change &c, std::ostream *os) { *os << c.name; }

using ChangeTest = testing::TestWithParam<Change>;

TEST_P(ChangeTest, RedrawsOnceForARealChangeOnly)
{
    TGauge gauge;
    GetParam().apply(gauge);
    EXPECT_EQ(gauge.redraws(), 1);
    GetParam().apply(gauge);
    EXPECT_EQ(gauge.redraws(), 1);
}

INSTANTIATE_TEST_SUITE_P(Setters, ChangeTest,
    testing::Values(Change{"Kind", [](TGauge &g) { g.setKind(gkPie); }},
        Change{"MaxValue", [](TGauge &g) { g.setMaxValue(10); }},
        Change{"MaxValueBelowMin", [](TGauge &g) { g.setMaxValue(-10); }},
        Change{"Progress", [](TGauge &g) { g.setProgress(42); }},
        Change{"ForeColor", [](TGauge &g) { g.setForeColor(clRed); }},
        Change{"BackColor", [](TGauge &g) { g.setBackColor(clYellow); }},
        Change{"BorderStyle", [](TGauge &g) { g.setBorderStyle(bsNone); }}),
    [](const testing::TestParamInfo<Change> &info) { return info.param.name; });

TEST(GaugeProgress, OutsideTheRangeIsIgnored)
{
    TGauge gauge;
    gauge.setMaxValue(10);
    gauge.setProgress(4);
    const int redraws = gauge.redraws();
    // The nearest values outside 0..10 and the two extremes of the type.
    for (std::int32_t value : {11, -1, kHighest, kLowest}) {
        gauge.setProgress(value);
        EXPECT_EQ(gauge.progress(), 4) << value;
    }
    EXPECT_EQ(gauge.redraws(), redraws);

    // Both ends belong to the range: 4 to 10 and 10 to 0 are two real changes, hence two more
    // redraws.
    gauge.setProgress(10);
    gauge.setProgress(0);
    EXPECT_EQ(gauge.progress(), 0);
    EXPECT_EQ(gauge.redraws(), redraws + 2);
}

// Lowering the maximum does not clamp the progress, so 50 of 10 reads as 500 percent.
TEST(GaugeProgress, MaxValueBelowProgressIsKept)
{
    TGauge gauge;
    gauge.setProgress(50);
    gauge.setMaxValue(10);
    EXPECT_EQ(gauge.maxValue(), 10);
    EXPECT_EQ(gauge.progress(), 50);
    EXPECT_EQ(gauge.percentDone(), 500);
    // Now every value but the ones in 0..10 is out of range, the one held included.
    gauge.setProgress(20);
    EXPECT_EQ(gauge.progress(), 50);
    gauge.setProgress(10);
    EXPECT_EQ(gauge.progress(), 10);
}

} // namespace
