#pragma once

// For the platform's Qt implementation files only.

class QWidget;

// The topmost shown control of the same form that covers the control whole, or null: controls
// lie in creation order, so only a later sibling can cover it.
QWidget *coveringControl(const QWidget *control);
