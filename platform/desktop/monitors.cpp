/*
 * Reads the monitors' free areas and fits window sizes and positions to them.
 */
#include "platform/desktop/monitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

QList<QRect> monitorAreas()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    QList<QRect> areas;
    if (primary)
        areas.push_back(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            areas.push_back(screen->availableGeometry());
    return areas;
}

QSize clientSizeFor(QSize outer, QSize frame, QSize floor)
{
    // Width and height are raised separately: 300x200 less a 10x30 frame, with floor 320x100,
    // gives 320x170.
    return (outer - frame).expandedTo(floor);
}

QRect keptOnMonitor(const QRect &frame, const QList<QRect> &monitors)
{
    if (monitors.isEmpty())
        return frame;
    QRect monitor = monitors.front();
    // Starting from 0 leaves the first monitor chosen when nothing overlaps; on a tie the earlier
    // one wins.
    qint64 most = 0;
    for (const QRect &m : monitors) {
        const QRect shared = m & frame;
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > most) {
            most = area;
            monitor = m;
        }
    }
    // The moves keep the size: on a monitor spanning 0 to 1919, a 400-wide frame at 1800 ends at
    // left 1520.
    QRect kept = frame;
    // Where the window is larger than the monitor, its top-left corner stays on it.
    kept.moveRight(std::min(kept.right(), monitor.right()));
    kept.moveBottom(std::min(kept.bottom(), monitor.bottom()));
    kept.moveLeft(std::max(kept.left(), monitor.left()));
    kept.moveTop(std::max(kept.top(), monitor.top()));
    return kept;
}
