#pragma once

// For platform/ and ui/ implementation files only.

class QWidget;

// The first window made, which message boxes open over when no other window is active, and
// which screen readers hear announcements from.
QWidget *mainWindowWidget();

// Called for each window as it is made; the first one made stays the main window.
void noteWindowMade(QWidget *window);
