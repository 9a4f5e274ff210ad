#pragma once

// For the accessibility wing's implementation files only.

#include <QtGlobal>

class QAccessibleInterface;
class QWidget;

namespace a11y {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Announcements are the toolkit's own events, sent from the form: no object is needed.
constexpr int kStatusCount = 0;
#else
// How many objects a form's announcements come from, taking turns.
constexpr int kStatusCount = 3;
#endif
// The form's index'th object that announcements come from; made when first asked for.
QAccessibleInterface *statusInterface(QWidget *form, int index);

} // namespace a11y
