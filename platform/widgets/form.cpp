#include "platform/desktop/main_window.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/palette.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/focus.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The window's place is taken from the primary monitor's free area, and the window is kept
// whole on a monitor. Its frame is known only once the window manager has framed it: then the
// client area becomes the outer bounds less the frame, but never smaller than the layout.
class FormWidget : public QWidget
{
    Q_OBJECT

public:
    FormWidget(const QRect &outer)
        : QWidget(nullptr, kFlags)
        , m_outer(outer)
    {
        const QList<QRect> monitors = monitorAreas();
        m_place = outer.topLeft() + (monitors.isEmpty() ? QPoint() : monitors.front().topLeft());
        resize(outer.size());
        move(keptOnMonitor(QRect(m_place, outer.size()), monitors).topLeft());
    }

    // Hiding or disabling the focused control leaves the focus with the window itself, as the
    // classic platform does, instead of handing it to the next control (which would select an
    // edit box's text and take the keys typed next). Tab goes on from the control left behind.
    void keepFocusOff(QWidget *control, const std::function<void()> &change)
    {
        QWidget *focus = focusWidget();
        if (!focus || (focus != control && !control->isAncestorOf(focus))) {
            change();
            return;
        }
        m_holdingFocus = true;
        change();
        m_holdingFocus = false;
        m_leftBehind = control;
        setFocus(Qt::OtherFocusReason);
    }

protected:
    bool event(QEvent *event) override
    {
        const bool result = QWidget::event(event);
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            fitFrame();
            break;
        default:
            break;
        }
        return result;
    }

    bool focusNextPrevChild(bool next) override
    {
        if (m_holdingFocus)
            return true;
        if (focusWidget() == this && m_leftBehind) {
            QWidget *from = m_leftBehind;
            m_leftBehind = nullptr;
            for (QWidget *w = step(from, next); w && w != from; w = step(w, next)) {
                if (w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
                    && (w->focusPolicy() & Qt::TabFocus)) {
                    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return true;
                }
            }
        }
        return QWidget::focusNextPrevChild(next);
    }

private:
    static constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

    static QWidget *step(QWidget *w, bool next)
    {
        return next ? w->nextInFocusChain() : w->previousInFocusChain();
    }

    // Where the controls reach, hidden ones included.
    QSize layoutFloor() const
    {
        QSize floor;
        for (const QObject *child : children())
            if (const auto *w = qobject_cast<const QWidget *>(child); w && !w->isWindow())
                floor =
                    floor.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
        return floor;
    }

    void fitFrame()
    {
        if (m_fitted || !isVisible())
            return;
        const QSize frame = frameGeometry().size() - geometry().size();
        if (frame.isNull())
            return;
        m_fitted = true;
        const QSize client = clientSizeFor(m_outer.size(), frame, layoutFloor());
        resize(client);
        move(keptOnMonitor(QRect(m_place, client + frame), monitorAreas()).topLeft());
    }

    QRect m_outer;
    QPoint m_place; // the outer bounds' top-left on the desktop
    bool m_fitted = false;
    bool m_holdingFocus = false;
    QPointer<QWidget> m_leftBehind;
};

} // namespace

void takeAway(QWidget *control, const std::function<void()> &change)
{
    if (auto *form = qobject_cast<FormWidget *>(control->window()))
        form->keepFocusOff(control, change);
    else
        change();
}

TForm::TForm() = default;

TForm::~TForm() { destroyWindow(); }

void TForm::createWindow(const std::string &caption, int left, int top, int width, int height)
{
    auto *form = new FormWidget(QRect(left, top, width, height));
    form->setWindowTitle(toQString(caption));
    // Every role set here, so no desktop theme reaches the controls.
    QPalette palette = windowPalette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    m_widget = form;
    noteWindowMade(form);
}

std::string TForm::caption() const { return fromQString(m_widget->windowTitle()); }

void TForm::showWindow()
{
    m_widget->show();
    m_widget->raise();
    m_widget->activateWindow();
}

void TForm::destroyWindow()
{
    // Deleting the widgets first disconnects them, so no signal reaches a member that the
    // derived form has already destroyed.
    delete m_widget;
    m_widget = nullptr;
}

#include "form.moc"
