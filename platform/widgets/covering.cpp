#include "platform/widgets/covering.h"

#include <QWidget>

QWidget *coveringControl(const QWidget *control)
{
    const QWidget *parent = control->parentWidget();
    if (!parent || control->isWindow())
        return nullptr;
    const QObjectList &siblings = parent->children();
    const QRect place = control->geometry();
    const qsizetype self = siblings.indexOf(control);
    for (qsizetype i = siblings.size() - 1; self >= 0 && i > self; --i) {
        auto *above = qobject_cast<QWidget *>(siblings[i]);
        if (above && !above->isWindow() && !above->isHidden() && above->geometry().contains(place))
            return above;
    }
    return nullptr;
}
