#pragma once

#include <functional>
#include <string>
#include <vector>

class Exception;

enum TMsgDlgType { mtWarning, mtError, mtInformation };
enum TModalResult { mrNone = 0, mrOk = 1, mrYes = 6, mrNo = 7 };

// Modal, with a nested message loop in which timers keep ticking.
// mtInformation: "Information", "&OK". mtWarning: "Warning", "&Yes" and "&No".
TModalResult MessageDlg(const std::string &text, TMsgDlgType type);

// The default error report: stop icon, one OK button, the application's title as caption,
// and the message followed by a period.
void showErrorReport(const Exception &error);

namespace dialog_testing {
struct ShownBox
{
    std::string caption;
    std::string text;
    TMsgDlgType type;
    std::vector<std::string> buttons;
    int depth; // 1 for a box opened from the message loop, 2 for one opened inside it, ...
};
// Stands in for the person at the screen: called inside each box's nested loop once it is
// shown; its answer closes the box. mrNone closes it as the close box would.
using Script = std::function<TModalResult(const ShownBox &box)>;
void setScript(Script script);
int openBoxes();
} // namespace dialog_testing
