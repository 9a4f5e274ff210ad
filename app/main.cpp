#include "platform/desktop/application.h"
#include "ui/form1.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    // A round repaints a few small gauges ten times a second: plain requests carry them more
    // cheaply than shared memory, and Qt's own event loop wakes more cheaply than GLib's. What
    // the user has set stays.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    setenv("QT_NO_GLIB", "1", 0);
    Application::initialize(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.showWindow();
    Application::run();
    Form1 = nullptr;
    return 0;
}
