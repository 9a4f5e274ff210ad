#pragma once

// For platform/ and ui/ implementation files only: it pulls in Qt.

#include "platform/base/charset.h"
#include "platform/widgets/controls.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QWidget;

// Game text is Windows-1252; Qt's strings are Unicode.
inline QString toQString(const std::string &ansi)
{
    return QString::fromStdString(ansiToUtf8(ansi));
}
inline std::string fromQString(const QString &text) { return utf8ToAnsi(text.toStdString()); }

inline QColor toQColor(TColor color) { return QColor::fromRgb(colorToRgb(color)); }

// The first window made, which message boxes open over when no other window is active.
QWidget *mainWindowWidget();

// The toolkit's own light colours, which the game's windows show whatever the desktop's theme.
const QPalette &windowPalette();

// A window's client size for these outer bounds and this frame, never below the floor.
QSize clientSizeFor(QSize outer, QSize frame, QSize floor);

// A window's frame moved, as little as it takes, to lie whole on the monitor that holds most of
// it, or on the first monitor (the primary one) when it lies on none.
QRect keptOnMonitor(const QRect &frame, const QList<QRect> &monitors);
