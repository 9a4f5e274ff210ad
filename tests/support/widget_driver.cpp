#include "tests/support/widget_driver.h"

#include "platform/charset.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <stdexcept>

// Qt's own entry points for synthetic window-system input (QtTest uses them too).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
    Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type, Qt::KeyboardModifiers mods,
    int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
    const QString &text = QString(), bool autorep = false, ushort count = 1);

namespace {

int eventTime = 1000;

void waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QWindow *windowOf(QWidget *widget)
{
    QWidget *top = widget->window();
    if (!top->isVisible()) {
        top->show();
        top->activateWindow();
        waitUntil([top] { return QApplication::activeWindow() == top; });
    }
    if (!top->windowHandle())
        throw std::logic_error("the control's window has no native window");
    return top->windowHandle();
}

// A point of the widget in the coordinates of its top-level window.
QPoint windowPoint(QWidget *widget, QPoint local) { return widget->mapTo(widget->window(), local); }

void sendClicks(QWindow *window, QPoint point, int count)
{
    const QPointF local(point);
    const QPointF global(window->mapToGlobal(point));
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
        Qt::NoModifier, ++eventTime);
    for (int i = 0; i < count; ++i) {
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
            QEvent::MouseButtonPress, Qt::NoModifier, ++eventTime);
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
            QEvent::MouseButtonRelease, Qt::NoModifier, ++eventTime);
    }
    // Keeps the next click from pairing with this one into a double click.
    eventTime += QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
}

void sendKey(QWindow *window, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text);
}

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
    waitUntil([top] { return QApplication::activeWindow() == top; });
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
