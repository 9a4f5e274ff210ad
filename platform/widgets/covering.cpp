#include "platform/widgets/covering.h"

#include <QWidget>

namespace {

enum class Side { Over, Under };

// Controls lie in creation order, so a control's later siblings lie over it and its earlier ones
// under it. Calls take with each shown sibling on that side, the farthest first, that lies
// wholly over the control or wholly within its place, until take returns true; returns that
// sibling, or null.
template <typename Take> QWidget *scanSiblings(const QWidget *control, Side side, Take take)
{
    const QWidget *parent = control->parentWidget();
    if (!parent)
        return nullptr;
    const QObjectList &siblings = parent->children();
    const QRect place = control->geometry();
    const qsizetype self = siblings.indexOf(control);
    if (self < 0)
        return nullptr;
    const bool over = side == Side::Over;
    for (qsizetype i = over ? siblings.size() - 1 : 0; i != self; i += over ? -1 : 1) {
        auto *sibling = qobject_cast<QWidget *>(siblings[i]);
        if (!sibling || sibling->isHidden())
            continue;
        const QRect there = sibling->geometry();
        if ((over ? there.contains(place) : place.contains(there)) && take(sibling))
            return sibling;
    }
    return nullptr;
}

} // namespace

QWidget *coveringControl(const QWidget *control)
{
    if (control->isWindow())
        return nullptr;
    const auto notAWindow = [](const QWidget *above) { return !above->isWindow(); };
    return scanSiblings(control, Side::Over, notAWindow);
}

QList<QWidget *> controlsUnder(const QWidget *control)
{
    QList<QWidget *> under;
    const auto take = [&under](QWidget *below) {
        under.append(below);
        return false;
    };
    scanSiblings(control, Side::Under, take);
    return under;
}
