#pragma once

// For platform/ and ui/ implementation files only: it pulls in Qt.

#include "platform/charset.h"
#include "platform/controls.h"

#include <QColor>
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
