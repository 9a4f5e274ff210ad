/*
 * Shows modal message boxes through Qt and turns the button clicked into a result value. The
 * public functions only describe a box; one routine builds it, runs its nested loop and reads the
 * answer. When a script is set, a timer lets it answer from inside that loop by clicking the same
 * buttons a person would. The script and the count of open boxes are plain globals without a lock,
 * so calls belong on the GUI thread.
 */
#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/qt_bridge.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace {

dialog_testing::Script script;
int openBoxCount = 0;

struct ButtonLook
{
    const char *text;
    QMessageBox::ButtonRole role;
    TModalResult result;
};

struct BoxLook
{
    std::string caption;
    std::string text;
    TMsgDlgType type;
    QMessageBox::Icon icon;
    std::vector<ButtonLook> buttons;
};

// An open modal box comes first, so a box raised from inside another one's loop lies above it.
QWidget *boxParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return mainWindowWidget();
}

// Counting by lifetime lowers the count on every way out of runBox, the early return included.
class OpenBoxCount
{
public:
    OpenBoxCount() { ++openBoxCount; }
    ~OpenBoxCount() { --openBoxCount; }
    OpenBoxCount(const OpenBoxCount &) = delete;
    OpenBoxCount &operator=(const OpenBoxCount &) = delete;
};

// Plays the person at the screen from inside the box's own nested loop.
void answerByScript(QPointer<QMessageBox> box, const dialog_testing::ShownBox &shown,
    const std::vector<std::pair<QPushButton *, TModalResult>> &buttons)
{
    const TModalResult answer = script(shown);
    // The script may run code that closes or destroys the box, so it is checked again before a
    // button is touched.
    if (!box || !box->isVisible())
        return;
    for (const auto &[button, result] : buttons) {
        if (result == answer) {
            button->click();
            return;
        }
    }
    // Closing counts as the escape button: mrNone given to a warning box comes back from runBox as
    // mrNo.
    box->close();
}

TModalResult runBox(const BoxLook &look)
{
    // The parent owns the box too and may delete it during exec; the QPointer then turns null,
    // which prevents a second delete.
    QPointer<QMessageBox> box = new QMessageBox(boxParent());
    box->setWindowTitle(toQString(look.caption));
    box->setIcon(look.icon);
    // Otherwise Qt could take a text with angle brackets for markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(toQString(look.text));
    std::vector<std::pair<QPushButton *, TModalResult>> buttons;
    dialog_testing::ShownBox shown{look.caption, look.text, look.type, {}, 0};
    for (const ButtonLook &b : look.buttons) {
        buttons.emplace_back(box->addButton(QString::fromLatin1(b.text), b.role), b.result);
        shown.buttons.emplace_back(b.text);
    }
    // Needs at least one button. The first answers Enter and the last Escape, so their order in
    // the look matters.
    box->setDefaultButton(buttons.front().first);
    box->setEscapeButton(buttons.back().first);

    const OpenBoxCount counted;
    shown.depth = openBoxCount;
    if (script) {
        // The timer can fire only once exec runs the loop, and with the box as context it is
        // dropped if the box dies first.
        QTimer::singleShot(0, box, [box, shown, buttons] { answerByScript(box, shown, buttons); });
    }
    box->exec();
    if (!box)
        return mrNone; // its parent went away while it was open
    TModalResult result = mrNone;
    for (const auto &[button, buttonResult] : buttons) {
        if (box->clickedButton() == button)
            result = buttonResult;
    }
    delete box;
    return result;
}

} // namespace

TModalResult MessageDlg(const std::string &text, TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return runBox({"Warning", text, type, QMessageBox::Warning,
            {{"&Yes", QMessageBox::YesRole, mrYes}, {"&No", QMessageBox::NoRole, mrNo}}});
    case mtError:
        return runBox(
            {"Error", text, type, QMessageBox::Critical, {{"&OK", QMessageBox::AcceptRole, mrOk}}});
    case mtInformation:
        break;
    }
    return runBox({"Information", text, type, QMessageBox::Information,
        {{"&OK", QMessageBox::AcceptRole, mrOk}}});
}

void showErrorReport(const Exception &error)
{
    runBox({Application::title(), error.message() + ".", mtError, QMessageBox::Critical,
        {{"OK", QMessageBox::AcceptRole, mrOk}}});
}

void dialog_testing::setScript(Script newScript) { script = std::move(newScript); }

int dialog_testing::openBoxes() { return openBoxCount; }
