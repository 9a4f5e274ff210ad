/*
 * Turns each request on a control into QTest mouse and key events for the native window that holds
 * it. Clicks carry a point in window coordinates and keys go to the window as a whole, so Qt picks
 * the widget that receives them. Text entry builds on both: a click gives the box the focus, End
 * moves the caret, and the keys or Ctrl+V follow.
 */
#include "tests/support/widget_driver.h"

#include "platform/base/charset.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

constexpr int kWaitMs = 10000;

// A wait that runs out fails the test: what follows would act on the wrong window.
void waitUntil(const std::function<bool()> &done, const char *what)
{
    // The condition is tested before any waiting, so one already met returns without running the
    // event loop. A timeout only records the failure; the caller goes on.
    if (!done() && !QTest::qWaitFor(done, kWaitMs))
        ADD_FAILURE() << "gave up after " << kWaitMs / 1000 << " s waiting until " << what;
}

// Activates only a window that was hidden; a visible one is used as it stands, even while another
// is active.
QWindow *windowOf(QWidget *widget)
{
    QWidget *top = widget->window();
    if (!top->isVisible()) {
        top->show();
        top->activateWindow();
        waitUntil([top] { return QApplication::activeWindow() == top; }, "the window is active");
    }
    if (!top->windowHandle())
        throw std::logic_error("the control's window has no native window");
    return top->windowHandle();
}

// A point of the widget in the coordinates of its top-level window.
QPoint windowPoint(QWidget *widget, QPoint local) { return widget->mapTo(widget->window(), local); }

// QTest moves its event clock past the double-click interval after each click, so separate
// clicks never pair up.
void sendClicks(QWindow *window, QPoint point, int count)
{
    // QTest takes a null point for the window's centre.
    if (point.isNull())
        throw std::logic_error("a click at the window's top-left pixel cannot be sent");
    QTest::mouseMove(window, point);
    if (count == 2)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, point);
    else
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
}

void sendKey(QWindow *window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, window, Qt::Key(key), text, modifiers);
}

// Qt's key codes match Latin-1 for upper-case characters: 'a' (0x61) becomes 'A' (0x41), which is
// Qt::Key_A. The capital of 'ÿ' (0xFF) is U+0178, past the range, so it goes as Key_unknown and
// only the event's text carries the character.
int keyFor(QChar c)
{
    if (c == u'\r' || c == u'\n')
        return Qt::Key_Return;
    if (c == u'\t')
        return Qt::Key_Tab;
    const QChar upper = c.toUpper();
    const int code = upper.unicode();
    return code >= 0x20 && code <= 0xFF ? code : int(Qt::Key_unknown);
}

// The click leaves the caret where the box's centre falls in the text, so End has to come after
// it.
QWindow *focusInto(TEdit &edit)
{
    QWindow *window = windowOf(edit.widget());
    sendClicks(window, windowPoint(edit.widget(), edit.widget()->rect().center()), 1);
    sendKey(window, Qt::Key_End, Qt::NoModifier, {});
    return window;
}

} // namespace

void showAndActivate(TForm &form)
{
    QWidget *top = form.widget();
    top->show();
    top->raise();
    top->activateWindow();
    waitUntil([top] { return QApplication::activeWindow() == top; }, "the window is active");
}

void click(TControl &control)
{
    QWidget *widget = control.widget();
    sendClicks(windowOf(widget), windowPoint(widget, widget->rect().center()), 1);
}

void doubleClick(TControl &control)
{
    QWidget *widget = control.widget();
    sendClicks(windowOf(widget), windowPoint(widget, widget->rect().center()), 2);
}

// The point goes unmapped, taking the form's widget for its own top-level window; (0, 0) throws in
// sendClicks.
void clickAt(TForm &form, int x, int y) { sendClicks(windowOf(form.widget()), QPoint(x, y), 1); }

void doubleClickAt(TForm &form, int x, int y)
{
    sendClicks(windowOf(form.widget()), QPoint(x, y), 2);
}

QWidget *widgetAt(TForm &form, int x, int y) { return form.widget()->childAt(x, y); }

void typeText(TEdit &edit, const std::string &text)
{
    typeUnicode(edit, QString::fromStdString(ansiToUtf8(text)));
}

// Sends one key event per UTF-16 unit, so a character beyond U+FFFF arrives as two, one for each
// surrogate.
void typeUnicode(TEdit &edit, const QString &text)
{
    QWindow *window = focusInto(edit);
    for (const QChar c : text)
        sendKey(window, keyFor(c), Qt::NoModifier, QString(c));
}

void pasteText(TEdit &edit, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    sendKey(focusInto(edit), Qt::Key_V, Qt::ControlModifier, {});
}

void pressKey(TControl &control, int key, Qt::KeyboardModifiers modifiers)
{
    sendKey(windowOf(control.widget()), key, modifiers, {});
}

QImage grab(TControl &control) { return control.widget()->grab().toImage(); }
