/*
 * Passes when a TForm1 can be built and destroyed without throwing.
 */
#include "ui/form1.h"

#include <gtest/gtest.h>

TEST(Smoke, WindowBuilds) { TForm1 form; }
