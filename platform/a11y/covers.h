#pragma once

// For the accessibility wing's implementation files only.

class QWidget;

namespace a11y {

// From now on, a control shown or hidden on the form tells screen readers of the controls it
// covers or uncovers.
void watchCovers(QWidget *form);

} // namespace a11y
