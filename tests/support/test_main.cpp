#include "platform/desktop/application.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The tests drive real windows, on the offscreen platform unless told otherwise.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    Application::initialize(argc, argv);
    return RUN_ALL_TESTS();
}
