#pragma once

// For the widgets' implementation files only.

#include <functional>

class QWidget;

// Runs the change that hides or disables a control, the focus kept off the other controls.
void takeAway(QWidget *control, const std::function<void()> &change);
