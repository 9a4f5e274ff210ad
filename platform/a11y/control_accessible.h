#pragma once

// For the accessibility wing's implementation files only: it pulls in Qt.

#include <QString>

class QAccessibleInterface;
class QObject;

namespace a11y {

// The factory that stands the game's interface in front of the toolkit's own, for each exposed
// form and each control on one; null for every other object.
QAccessibleInterface *wrapControl(const QString &key, QObject *object);

// Whether the interface is one that wrapControl made.
bool isWrapped(QAccessibleInterface *interface);

} // namespace a11y
