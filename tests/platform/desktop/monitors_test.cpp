#include "platform/desktop/monitors.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct FrameCase
{
    const char *name;
    QSize frame;
    QSize client;
};

void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }

using ClientSizeTest = testing::TestWithParam<FrameCase>;

// The outer bounds 552 x 380 hold while the frame leaves the 537 x 345 the controls need.
TEST_P(ClientSizeTest, OuterBoundsHoldUntilTheLayoutWouldBeCut)
{
    const FrameCase &c = GetParam();
    EXPECT_EQ(clientSizeFor(QSize(552, 380), c.frame, QSize(537, 345)), c.client);
}

INSTANTIATE_TEST_SUITE_P(Frames, ClientSizeTest,
    testing::Values(FrameCase{"None", {0, 0}, {552, 380}}, FrameCase{"Thin", {2, 25}, {550, 355}},
        FrameCase{"Exact", {15, 35}, {537, 345}},
        // 12, 12, 58, 12: a heavy high-density theme, which would leave 528 x 310.
        FrameCase{"Heavy", {24, 70}, {537, 345}}, FrameCase{"WideOnly", {40, 10}, {537, 370}}),
    [](const testing::TestParamInfo<FrameCase> &info) { return info.param.name; });

struct MonitorCase
{
    const char *name;
    QList<QRect> monitors; // the primary first
    QRect frame;
    QPoint kept;
};

void PrintTo(const MonitorCase &c, std::ostream *os) { *os << c.name; }

using KeptOnMonitorTest = testing::TestWithParam<MonitorCase>;

TEST_P(KeptOnMonitorTest, WholeWindowOnOneMonitor)
{
    const MonitorCase &c = GetParam();
    const QRect kept = keptOnMonitor(c.frame, c.monitors);
    EXPECT_EQ(kept.size(), c.frame.size());
    EXPECT_EQ(kept.topLeft(), c.kept);
}

const QRect kLaptop(0, 360, 1920, 1080);
const QRect kLarge(1920, 0, 2560, 1440);

INSTANTIATE_TEST_SUITE_P(Layouts, KeptOnMonitorTest,
    testing::Values(MonitorCase{"Fits", {{0, 0, 1280, 1024}}, {262, 186, 552, 380}, {262, 186}},
        MonitorCase{"OffTheRight", {{0, 0, 800, 800}}, {262, 186, 552, 380}, {248, 186}},
        MonitorCase{"OffTheBottomRight", {{0, 0, 700, 500}}, {262, 186, 552, 380}, {148, 120}},
        MonitorCase{"LargerThanTheMonitor", {{0, 0, 400, 300}}, {262, 186, 552, 380}, {0, 0}},
        // A window laid at the top left of the desktop, beside a taller primary monitor: its
        // top rows lie on no monitor until moved down onto the one it mostly covers.
        MonitorCase{"AboveTheLaptop", {kLarge, kLaptop}, {262, 186, 552, 380}, {262, 360}},
        MonitorCase{"OnThePrimary", {kLarge, kLaptop}, {2182, 186, 552, 380}, {2182, 186}},
        MonitorCase{"AcrossTwo", {kLarge, kLaptop}, {1700, 500, 552, 380}, {1920, 500}},
        MonitorCase{"OnNone", {kLarge, kLaptop}, {5000, 2000, 552, 380}, {3928, 1060}},
        MonitorCase{"NoMonitor", {}, {262, 186, 552, 380}, {262, 186}}),
    [](const testing::TestParamInfo<MonitorCase> &info) { return info.param.name; });

} // namespace
