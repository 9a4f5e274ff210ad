#pragma once

// For the desktop wing's implementation files only: it pulls in Qt.

#include <QString>
#include <QtGlobal>

// Sees one of Qt's messages before Qt's own output would; returns whether it goes on there.
using QtMessageWatcher = bool (*)(
    QtMsgType type, const QMessageLogContext &context, const QString &text);

// From here on each of Qt's messages goes first to the watcher, in place of the one before it;
// with none, straight to Qt's own output.
void watchQtMessages(QtMessageWatcher watcher);
