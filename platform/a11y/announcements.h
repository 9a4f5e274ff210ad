#pragma once

// For the accessibility wing's implementation files only.

class QAccessibleInterface;
class QWidget;

namespace a11y {

// How many objects a form's announcements come from, taking turns.
constexpr int kStatusCount = 3;
// The form's index'th object that announcements come from; made when first asked for.
QAccessibleInterface *statusInterface(QWidget *form, int index);

} // namespace a11y
