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
    std::int32_t min;
    std::int32_t max;
    std::int32_t progress;
    int percent;
};

void PrintTo(const PercentCase &c, std::ostream *os)
{
    *os << c.progress << " in " << c.min << ".." << c.max;
}

using PercentTest = testing::TestWithParam<PercentCase>;

TEST_P(PercentTest, TruncatesTowardZero)
{
    const PercentCase &c = GetParam();
    TGauge gauge;
    // Widen first so that any progress is taken, then narrow without a range check.
    gauge.setMinValue(kLowest);
    gauge.setMaxValue(kHighest);
    gauge.setProgress(c.progress);
    gauge.setMinValue(c.min);
    gauge.setMaxValue(c.max);
    ASSERT_EQ(gauge.progress(), c.progress);
    EXPECT_EQ(gauge.percentDone(), c.percent);
}

INSTANTIATE_TEST_SUITE_P(Table, PercentTest,
    testing::Values(PercentCase{0, 3, 2, 66}, PercentCase{0, 0, 0, 0}, PercentCase{5, 5, 9, 0},
        PercentCase{0, 10, 7, 70}, PercentCase{0, 10, 10, 100}, PercentCase{0, 100, 0, 0},
        PercentCase{-10, 10, -5, 25}, PercentCase{-10, 0, -3, 70}, PercentCase{5, 15, 10, 50},
        PercentCase{0, 10, 20, 200}, PercentCase{0, -3, 2, -66}, PercentCase{10, 20, 0, -100},
        // 100 x 25,000,000 wraps around in 32 bits.
        PercentCase{0, 100'000'000, 25'000'000, -17},
        // The span does not wrap: it is 2^32 - 1 here, while 100 x 2^31 wraps to 0.
        PercentCase{kLowest, kHighest, 0, 0}));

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
        Change{"MinValue", [](TGauge &g) { g.setMinValue(-5); }},
        Change{"MinValueAboveProgress", [](TGauge &g) { g.setMinValue(50); }},
        Change{"MaxValue", [](TGauge &g) { g.setMaxValue(10); }},
        Change{"MaxValueBelowMin", [](TGauge &g) { g.setMaxValue(-10); }},
        Change{"Progress", [](TGauge &g) { g.setProgress(42); }},
        Change{"ForeColor", [](TGauge &g) { g.setForeColor(clRed); }},
        Change{"BackColor", [](TGauge &g) { g.setBackColor(clYellow); }},
        Change{"BorderStyle", [](TGauge &g) { g.setBorderStyle(bsNone); }},
        Change{"ShowText", [](TGauge &g) { g.setShowText(false); }}),
    [](const testing::TestParamInfo<Change> &info) { return info.param.name; });

TEST(GaugeProgress, OutsideTheRangeIsIgnored)
{
    TGauge gauge;
    gauge.setMinValue(-3);
    gauge.setMaxValue(10);
    gauge.setProgress(4);
    const int redraws = gauge.redraws();
    for (std::int32_t value : {11, -4, kHighest, kLowest}) {
        gauge.setProgress(value);
        EXPECT_EQ(gauge.progress(), 4) << value;
    }
    EXPECT_EQ(gauge.redraws(), redraws);

    gauge.setProgress(10);
    gauge.setProgress(-3);
    EXPECT_EQ(gauge.progress(), -3);
    EXPECT_EQ(gauge.redraws(), redraws + 2);
}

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
