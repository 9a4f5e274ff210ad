#include "platform/widgets/form.h"

#include "platform/desktop/main_window.h"
#include "platform/desktop/monitors.h"
#include "platform/desktop/palette.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/focus.h"

#include <QEvent>
#include <QWidget>

namespace {

// The window's place is taken from the primary monitor's free area, and the window is kept
// whole on a monitor. Its frame is known only once the window manager has framed it: then the
// client area becomes the outer bounds less the frame, but never smaller than the layout.
class FormWidget : public FocusKeepingWindow
{
    Q_OBJECT

public:
    FormWidget(const QRect &outer)
        : FocusKeepingWindow(nullptr, kFlags)
        , m_outer(outer)
    {
        const QList<QRect> monitors = monitorAreas();
        m_place = outer.topLeft() + (monitors.isEmpty() ? QPoint() : monitors.front().topLeft());
        resize(outer.size());
        move(keptOnMonitor(QRect(m_place, outer.size()), monitors).topLeft());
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

private:
    static constexpr Qt::WindowFlags kFlags = Qt::Window | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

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
};

} // namespace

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
