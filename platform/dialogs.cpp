#include "platform/dialogs.h"

TModalResult MessageDlg(const std::string &, TMsgDlgType) { return mrNone; }
void showErrorReport(const Exception &) { }
void dialog_testing::setScript(Script) { }
int dialog_testing::openBoxes() { return 0; }
