#include "platform/desktop/application.h"
#include "ui/form1.h"

#include <csignal>
#include <cstdlib>

int main(int argc, char **argv)
{
    // Before anything is written: under a file-size limit a write must fail, which the game
    // reports, instead of the signal ending it, even for a warning sent to a file.
    std::signal(SIGXFSZ, SIG_IGN);
    // A round repaints a few small gauges ten times a second: plain requests carry them more
    // cheaply than shared memory, and Qt's own event loop wakes more cheaply than GLib's. What
    // the user has set stays.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    setenv("QT_NO_GLIB", "1", 0);
    Application::initialize(argc, argv);
    TForm1 form;
    form.showWindow();
    Application::run();
    return 0;
}
