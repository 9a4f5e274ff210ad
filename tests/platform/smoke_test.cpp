#include <gtest/gtest.h>

#include "ui/form1.h"

TEST(Smoke, WindowBuilds) { TForm1 form; }
