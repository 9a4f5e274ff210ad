#pragma once

#include <string>

class Exception;

enum TMsgDlgType { mtWarning, mtError, mtInformation };
enum TModalResult { mrNone = 0, mrOk = 1, mrYes = 6, mrNo = 7 };

// Modal, with a nested message loop in which timers keep ticking.
// mtInformation: "Information", "&OK". mtWarning: "Warning", "&Yes" and "&No".
TModalResult MessageDlg(const std::string &text, TMsgDlgType type);

// The default error report: stop icon, one OK button, the application's title as caption,
// and the message followed by a period.
void showErrorReport(const Exception &error);
