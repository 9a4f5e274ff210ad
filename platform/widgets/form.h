#pragma once

#include "platform/widgets/control.h"

#include <string>

// The main window. Its controls are created in the order the constructor creates them,
// which is also their stacking order.
class TForm : public TControl
{
public:
    TForm();
    ~TForm();

    // Outer bounds, frame and caption bar included.
    void createWindow(const std::string &caption, int left, int top, int width, int height);
    std::string caption() const;
    void showWindow();

protected:
    // Destroys the window and its controls; derived forms call it first in their destructor.
    void destroyWindow();
};
