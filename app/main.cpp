#include "platform/application.h"
#include "ui/form1.h"

int main(int argc, char **argv)
{
    Application::initialize(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.showWindow();
    Application::run();
    Form1 = nullptr;
    return 0;
}
