/*
 * An event filter on the form adds itself to each child widget added later, and a child's show or
 * hide then sends a description change for the controls under it, while accessibility is active.
 */
#include "platform/a11y/covers.h"

#include "platform/a11y/traits.h"
#include "platform/widgets/covering.h"

#include <QAccessible>
#include <QEvent>
#include <QWidget>

using namespace a11y;

namespace {

// The description tells whether the control is covered.
void tellCover(QWidget *widget)
{
    QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// A control shown or hidden over others changes whether those are covered.
class CoverWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && forms().contains(watched)) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        } else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && QAccessible::isActive()) {
            if (auto *control = qobject_cast<QWidget *>(watched))
                coverChanged(control);
        }
        return false;
    }

private:
    static void coverChanged(QWidget *control)
    {
        QWidget *form = control->parentWidget();
        // The form's own show and hide come through the same filter; with no exposed form as its
        // parent, it stops here.
        if (!form || !forms().contains(form))
            return;
        for (QWidget *below : controlsUnder(control))
            tellCover(below);
    }
};

} // namespace

// Call this before the form gets its controls, since those already there are not picked up; the
// form owns the watcher.
void a11y::watchCovers(QWidget *form) { form->installEventFilter(new CoverWatcher(form)); }
