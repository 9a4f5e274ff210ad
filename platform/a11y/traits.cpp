#include "platform/a11y/traits.h"

#include <QHash>

using namespace a11y;

namespace {

QHash<const QObject *, Traits> &traitsTable()
{
    static QHash<const QObject *, Traits> table;
    return table;
}

} // namespace

QSet<const QObject *> &a11y::forms()
{
    static QSet<const QObject *> table;
    return table;
}

Traits &a11y::traitsOf(QWidget *widget)
{
    auto &table = traitsTable();
    if (!table.contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { traitsTable().remove(widget); });
    return table[widget];
}

const Traits *a11y::findTraits(const QObject *object)
{
    const auto &table = traitsTable();
    const auto found = table.constFind(object);
    return found == table.constEnd() ? nullptr : &*found;
}

bool a11y::concealedNow(const QObject *object)
{
    const Traits *traits = findTraits(object);
    const auto *widget = qobject_cast<const QWidget *>(object);
    return traits && traits->conceal && widget && widget->isHidden();
}

bool a11y::isCovered(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return false;
    const QObjectList &siblings = parent->children();
    const QRect place = widget->geometry();
    for (qsizetype i = siblings.indexOf(widget) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && !above->isWindow() && !above->isHidden() && above->geometry().contains(place))
            return true;
    }
    return false;
}
