#pragma once

// What screen readers learn of the window beyond what each widget tells by itself. Nothing
// here changes a pixel on screen.

#include "platform/a11y/announcements.h"

#include <functional>
#include <string>

class TControl;
class TForm;

enum class AccessibleRole { Automatic, Frame, ProgressBar, Picture };

struct AccessibleValue
{
    int current = 0;
    int minimum = 0;
    int maximum = 0;
};

void setAccessibleName(TControl &control, const std::string &name);
void setAccessibleDescription(TControl &control, const std::string &description);
// A description worked out afresh whenever refreshAccessibleDescription is called, and whenever
// the control's colours change.
void setAccessibleDescription(TControl &control, std::function<std::string()> description);
void refreshAccessibleDescription(TControl &control);
void setAccessibleRole(TControl &control, AccessibleRole role);
// The control is labelled by the label box, and the label box is the label for it.
void setAccessibleLabel(TControl &control, TControl &label);
// A value with its range, read when asked for. No change is announced: the gauges move on
// every tick, and the announcements of the round tell what they show.
void setAccessibleValue(TControl &control, std::function<AccessibleValue()> value);
// While the control is hidden, its text cannot be read and no change of it is reported.
void concealWhileHidden(TControl &control);
// Screen readers read the control's text in these words, made from the Windows-1252 text it
// shows; while they are empty, the control lies off every screen to them and a review passes
// it over.
void setSpokenText(TControl &control, std::function<std::string(const std::string &)> spoken);
// The control's text is read when asked for, but its changes are not told: it changes too
// often to be heard while it has the focus.
void keepChangesQuiet(TControl &control);

// Called once for each form, once its window is made and before any control is put on it.
void exposeForm(TForm &form);
