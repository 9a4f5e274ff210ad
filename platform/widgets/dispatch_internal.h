#pragma once

// For the widgets' implementation files only.

#include "platform/base/sysutils.h"

// Shows the error report for a failure, one report on screen at a time.
void reportFailure(const Exception &error);
