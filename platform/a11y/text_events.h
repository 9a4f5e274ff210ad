#pragma once

// For the accessibility wing's implementation files only.

class QAccessibleEvent;
class QObject;

namespace a11y {

// The update handler: what the toolkit tells of the controls' text and focus, passed on to
// screen readers, held back or dropped.
void filterUpdate(QAccessibleEvent *event);
// The focus has left the object, for the window or another program.
void focusLeft(QObject *object);

} // namespace a11y
