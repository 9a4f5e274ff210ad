#include "platform/desktop/colors.h"
#include "platform/desktop/palette.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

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

} // namespace
