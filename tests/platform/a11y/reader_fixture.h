#pragma once

#include "platform/a11y/accessibility.h"
#include "tests/platform/a11y/reader_bridge.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/accessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <gtest/gtest.h>

// A bare window exposed to screen readers, as the game exposes its own.
class ExposedForm : public TestForm
{
public:
    ExposedForm() { exposeForm(*this); }
};

// A screen reader listening from before the window is made.
class ReaderTest : public testing::Test
{
protected:
    ScreenReader reader;
    ExposedForm form;
};
