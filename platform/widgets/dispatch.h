#pragma once

#include <functional>

// Runs one event handler the way the message loop does: an error that escapes it is shown
// by the default error report, and the loop goes on.
void dispatch(const std::function<void()> &handler);
