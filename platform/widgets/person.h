#pragma once

// A seam (platform/base/seam.h), and what the person sees of a box.

#include "platform/base/seam.h"
#include "platform/widgets/dialogs.h"

#include <functional>
#include <string>
#include <vector>

// A message box as it appears on the screen.
struct ShownBox
{
    std::string caption;
    std::string text;
    TMsgDlgType type;
    std::vector<std::string> buttons;
};

// A message box on the screen, from the moment it is shown until it is answered.
class OpenBox
{
public:
    virtual const ShownBox &shown() const = 0;
    // Runs the box's nested loop, in which timers keep ticking, until the box is answered.
    virtual void waitForAnswer() = 0;
    // Calls `step` from inside that loop once it runs; never once the box has gone.
    virtual void whenWaiting(std::function<void()> step) = 0;
    // Presses the button that gives `result`; any other result closes the box as its close box
    // would. Does nothing once the box has closed.
    virtual void press(TModalResult result) = 0;

protected:
    ~OpenBox() = default;
};

// The person at the screen, who answers every message box.
class Person
{
public:
    virtual ~Person() = default;
    // Returns once the box is answered; the real person clicks, types or closes it.
    virtual void answer(OpenBox &box) { box.waitForAnswer(); }
};
