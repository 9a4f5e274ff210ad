#include "platform/desktop/colors.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/palette.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

const char *const kGroups[] = {"Active", "Disabled", "Inactive"};

// The offscreen platform has no desktop theme, so Fusion's palette there is the toolkit's
// own light one, which the window keeps on every desktop: every role the release's Qt has
// (Accent from Qt 6.6 on).
TEST(WindowPalette, IsTheToolkitsLightScheme)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette light = fusion->standardPalette();
    for (int group = 0; group < 3; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            EXPECT_EQ(windowPalette().color(g, r).name(QColor::HexArgb).toStdString(),
                light.color(g, r).name(QColor::HexArgb).toStdString())
                << kGroups[group] << " role " << role;
        }
    EXPECT_EQ(QApplication::palette(), windowPalette());
}

TEST(WindowPalette, StaysWhenTheDesktopTurnsDark)
{
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(220, 220, 220), QColor(36, 36, 36));
    dark.setColor(QPalette::Base, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    QApplication::setPalette(dark);
    EXPECT_EQ(windowPalette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(colorToRgb(clWindow), 0xFFFFFFu);
    EXPECT_EQ(colorToRgb(clBtnFace), 0xEFEFEFu);
    EXPECT_EQ(colorToRgb(clWindowText), 0x000000u);
    QApplication::setPalette(before);
}

TEST(DesktopIdentity, MatchesTheDesktopEntry)
{
    // Wayland's app id and the X11 window class come from these; the build names the entry
    // after the id, and its window class must be the X11 one.
    const std::string id = QGuiApplication::desktopFileName().toStdString();
    const std::filesystem::path entry =
        std::filesystem::path(LETTERGRIM_BINARY_DIR) / "dist" / (id + ".desktop");
    ASSERT_TRUE(std::filesystem::is_regular_file(entry)) << entry;
    EXPECT_NE(readFile(entry.string()).find("\nStartupWMClass=" + id + "\n"), std::string::npos);
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), id);
}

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

// What the person at the screen sees of a box.
struct BoxLook
{
    QRect frame;
    QColor face;
    QColor text;
    const QWindow *owner = nullptr; // what X11's WM_TRANSIENT_FOR and xdg_toplevel's parent name
};

BoxLook showBox(const std::string &text)
{
    BoxLook look;
    ScriptedBoxes boxes([&look](const SeenBox &) {
        const QWidget *box = QApplication::activeModalWidget();
        if (box) {
            look.frame = box->frameGeometry();
            look.face = box->palette().color(QPalette::Window);
            look.text = box->palette().color(QPalette::WindowText);
            look.owner = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        }
        return mrOk;
    });
    MessageDlg(text, mtInformation);
    return look;
}

TEST(MessageBox, CentredOnItsWindowAndWideEnoughForItsCaption)
{
    TestForm form;
    form.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.widget()));
    const QRect window = form.widget()->frameGeometry();
    for (const char *text :
        {"You won!", "You have got a new high score! The new fastest time is 1.5"}) {
        const BoxLook look = showBox(text);
        ASSERT_TRUE(look.frame.isValid()) << text;
        EXPECT_LE(std::abs(look.frame.center().x() - window.center().x()), 1) << text;
        EXPECT_LE(std::abs(look.frame.center().y() - window.center().y()), 1) << text;
        // A title bar cut "Information" to "Infor... tion" at 180 px and showed it whole at 244.
        EXPECT_GE(look.frame.width(), 240) << text;
        EXPECT_EQ(look.owner, form.widget()->windowHandle()) << text;
    }
}

TEST(MessageBox, KeepsItsLightColoursUnderADarkDesktop)
{
    const QPalette before = QApplication::palette();
    QApplication::setPalette(QPalette(QColor(220, 220, 220), QColor(36, 36, 36)));
    TestForm form;
    form.showWindow();
    const BoxLook look = showBox("You won!");
    QApplication::setPalette(before);
    EXPECT_EQ(look.face, QColor(239, 239, 239));
    EXPECT_EQ(look.text, QColor(Qt::black));
}

} // namespace
