/*
 * One table keyed by object address holds the traits; traitsOf adds entries, while the lookups
 * only read, so asking about an unknown object adds nothing.
 */
#include "platform/a11y/traits.h"

#include "platform/desktop/qt_bridge.h"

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
    // Dropping the entry on destruction keeps a later widget at the same address from inheriting
    // it; the check connects once per entry.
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
    // isHidden stays false for a control that is out of sight only because its form is.
    return traits && traits->conceal && widget && widget->isHidden();
}

QString a11y::spokenText(const QWidget *widget, const QString &shown)
{
    const Traits *traits = findTraits(widget);
    if (!traits || !traits->spoken)
        return shown;
    return toQString(traits->spoken(fromQString(shown)));
}
