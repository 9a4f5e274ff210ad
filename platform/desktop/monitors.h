#pragma once

// For platform/ and ui/ implementation files only: it pulls in Qt.

#include <QList>
#include <QRect>
#include <QSize>

// The free area of each monitor, the primary one first.
QList<QRect> monitorAreas();

// A window's client size for these outer bounds and this frame, never below the floor.
QSize clientSizeFor(QSize outer, QSize frame, QSize floor);

// A window's frame moved, as little as it takes, to lie whole on the monitor that holds most of
// it, or on the first monitor (the primary one) when it lies on none.
QRect keptOnMonitor(const QRect &frame, const QList<QRect> &monitors);
