#pragma once

// For platform/ and ui/ implementation files only: it pulls in Qt.

#include "platform/base/charset.h"
#include "platform/desktop/colors.h"

#include <QColor>
#include <QString>
#include <string>

// Game text is Windows-1252; Qt's strings are Unicode.
inline QString toQString(const std::string &ansi)
{
    return QString::fromStdString(ansiToUtf8(ansi));
}
inline std::string fromQString(const QString &text) { return utf8ToAnsi(text.toStdString()); }

inline QColor toQColor(TColor color) { return QColor::fromRgb(colorToRgb(color)); }
