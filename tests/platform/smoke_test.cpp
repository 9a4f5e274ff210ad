#include "ui/form1.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

// Every other test builds the window in a process of its own; the game and the benchmarks build
// it once and take it down at the end. Built and taken down twice, it comes up whole each time
// and leaves no window behind.
TEST(Smoke, WindowBuildsWholeAndGoesWithoutATrace)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        {
            TForm1 form;
            EXPECT_EQ(form.caption(), "Lettergrim");
            EXPECT_FALSE(form.widget()->isVisible()) << "shown only when asked";
            EXPECT_TRUE(form.Timer1.isEnabled());
            EXPECT_EQ(form.widget()
                          ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)
                          .size(),
                85)
                << "every control but the timer is a widget of the window";
            EXPECT_EQ(QApplication::topLevelWidgets().size(), 1);
        }
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
}
