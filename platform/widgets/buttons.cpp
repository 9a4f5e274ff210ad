/*
 * Push buttons and check boxes as thin wrappers around Qt widgets. Each create() builds the Qt
 * widget under the parent's and hands it to attach(); the other methods cast m_widget back to the
 * Qt type, so they need create() first.
 */
#include "platform/widgets/buttons.h"

#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/covering.h"
#include "platform/widgets/dispatch.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// Captions show "&" as it is: the window has no keyboard shortcuts.
QString literalCaption(const std::string &caption)
{
    return toQString(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void TButton::create(
    TControl &parent, int left, int top, int width, int height, const std::string &caption)
{
    auto *button = new QPushButton(literalCaption(caption), parent.widget());
    // In a dialog, Qt would otherwise let Enter press the button.
    button->setAutoDefault(false);
    button->setDefault(false);
    // A covered button does nothing, however a click reaches it (a screen reader's action).
    QObject::connect(button, &QPushButton::clicked, button, [this, button] {
        // OnClick is looked up at the time of the click, so it may be set or changed after
        // create().
        if (OnClick && !coveringControl(button))
            dispatch([this] { OnClick(this); });
    });
    attach(button, parent, left, top, width, height);
}

// Undoes the doubling done for Qt: "R&D" is held as "R&&D" and comes back as "R&D".
std::string TButton::caption() const
{
    return fromQString(button()->text().replace(QStringLiteral("&&"), QStringLiteral("&")));
}

QPushButton *TButton::button() const { return static_cast<QPushButton *>(m_widget); }

void TCheckBox::create(
    TControl &parent, int left, int top, int width, int height, const std::string &caption)
{
    attach(
        new QCheckBox(literalCaption(caption), parent.widget()), parent, left, top, width, height);
}

bool TCheckBox::isChecked() const { return checkBox()->isChecked(); }
void TCheckBox::setChecked(bool checked) { checkBox()->setChecked(checked); }

QCheckBox *TCheckBox::checkBox() const { return static_cast<QCheckBox *>(m_widget); }
