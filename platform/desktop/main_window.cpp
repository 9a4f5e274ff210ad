/*
 * Keeps the first window noted until its destruction nulls the QPointer, freeing the place.
 */
#include "platform/desktop/main_window.h"

#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget> firstWindow;

} // namespace

QWidget *mainWindowWidget() { return firstWindow; }

void noteWindowMade(QWidget *window)
{
    if (!firstWindow)
        firstWindow = window;
}
