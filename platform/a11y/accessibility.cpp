#include "platform/a11y/accessibility.h"

#include "platform/a11y/control_accessible.h"
#include "platform/a11y/covers.h"
#include "platform/a11y/text_events.h"
#include "platform/a11y/traits.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/controls.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QWidget>

using namespace a11y;

namespace {

void refreshDescription(QWidget *widget)
{
    const Traits *traits = findTraits(widget);
    if (!traits || !traits->description || !QAccessible::isActive())
        return;
    const QString now = toQString(traits->description());
    if (now == widget->accessibleDescription())
        return;
    // Kept on the widget as well, so that a change is told only once.
    widget->setAccessibleDescription(now);
}

// A box's colour can carry meaning, which screen readers learn from its description.
class ColourWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            refreshDescription(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void exposeForm(TForm &control)
{
    QWidget *form = control.widget();
    static const bool installed = [] {
        QAccessible::installFactory(wrapControl);
        QAccessible::installUpdateHandler(filterUpdate);
        // Leaving the window for another program takes the focus from the box as well.
        QObject::connect(
            qApp, &QApplication::focusChanged, [](QWidget *old, QWidget *) { focusLeft(old); });
        return true;
    }();
    (void)installed;
    forms().insert(form);
    // Qt 6.8 makes the toolkit's interface of a window as soon as it is titled, before the
    // factory above knows it for a form; that one goes, so the next query makes the form's own.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(form);
    if (made && !isWrapped(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QObject::connect(form, &QObject::destroyed, [form] { forms().remove(form); });
    watchCovers(form);
}

void setAccessibleName(TControl &control, const std::string &name)
{
    control.widget()->setAccessibleName(toQString(name));
}

void setAccessibleDescription(TControl &control, const std::string &description)
{
    control.widget()->setAccessibleDescription(toQString(description));
}

void setAccessibleDescription(TControl &control, std::function<std::string()> description)
{
    QWidget *widget = control.widget();
    Traits &traits = traitsOf(widget);
    traits.description = std::move(description);
    if (!traits.followsColour) {
        traits.followsColour = true;
        widget->installEventFilter(new ColourWatcher(widget));
    }
}

void refreshAccessibleDescription(TControl &control) { refreshDescription(control.widget()); }

void setAccessibleRole(TControl &control, AccessibleRole role)
{
    traitsOf(control.widget()).role = role;
}

void setAccessibleLabel(TControl &control, TControl &label)
{
    traitsOf(control.widget()).label = label.widget();
    traitsOf(label.widget()).labelFor.append(control.widget());
}

void setAccessibleValue(TControl &control, std::function<AccessibleValue()> value)
{
    traitsOf(control.widget()).value = std::move(value);
}

void concealWhileHidden(TControl &control) { traitsOf(control.widget()).conceal = true; }

void setSpokenText(TControl &control, std::function<std::string(const std::string &)> spoken)
{
    traitsOf(control.widget()).spoken = std::move(spoken);
}

void keepChangesQuiet(TControl &control) { traitsOf(control.widget()).quiet = true; }
