#pragma once

// Drives the controls with real input events, sent by QTest into the window as the desktop
// sends them: a click goes to whatever widget lies under the point, hidden and disabled
// controls get nothing, and a window under a modal box takes no input. A window not shown yet
// is shown and activated first; one that does not become active in 10 s fails the test. An
// event whose handler opens a modal box returns only once that box is closed (by the stand-in
// for the person, tests/support/stand_ins.h).

#include "platform/widgets/controls.h"

#include <QImage>
#include <QString>
#include <string>

class QWidget;

// Shows the form's window, if it is not shown, and waits until it is the active window.
void showAndActivate(TForm &form);

// Left click and double click at the control's centre.
void click(TControl &control);
void doubleClick(TControl &control);
// The same at a point of the form's client area.
void clickAt(TForm &form, int x, int y);
void doubleClickAt(TForm &form, int x, int y);
// The widget a click at that client point would reach (nullptr: the form itself).
QWidget *widgetAt(TForm &form, int x, int y);

// Clicks into the box, moves to the end of its text and types the Windows-1252 text one key
// at a time. typeUnicode does the same for text Windows-1252 cannot hold.
void typeText(TEdit &edit, const std::string &text);
void typeUnicode(TEdit &edit, const QString &text);
// Clicks into the box, moves to the end and pastes the text with Ctrl+V.
void pasteText(TEdit &edit, const QString &text);
// One key press and release, delivered to the focused widget of the control's window.
void pressKey(TControl &control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The control as it is drawn now.
QImage grab(TControl &control);
