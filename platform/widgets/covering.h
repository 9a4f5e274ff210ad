#pragma once

// For the platform's Qt implementation files only: it pulls in Qt.

#include <QList>

class QWidget;

// The topmost shown control of the same form that covers the control whole, or null: controls
// lie in creation order, so only a later sibling can cover it.
QWidget *coveringControl(const QWidget *control);

// The shown controls of the same form made before the control that lie wholly within its place,
// the first made first: those whose cover it is or may be, while it is shown.
QList<QWidget *> controlsUnder(const QWidget *control);
