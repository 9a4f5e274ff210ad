#include "platform/widgets/control.h"

#include "platform/widgets/covering.h"
#include "platform/widgets/focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// A covered control keeps its place in the tab order, but the keys that would work it do
// nothing there, as the mouse cannot reach it either; Tab and Shift+Tab move on.
class CoveredKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease
            && event->type() != QEvent::ShortcutOverride)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
        return coveringControl(static_cast<QWidget *>(watched)) != nullptr;
    }
};

CoveredKeys &coveredKeys()
{
    static CoveredKeys *filter = new CoveredKeys(qApp);
    return *filter;
}

} // namespace

void TControl::setVisible(bool visible)
{
    if (visible)
        m_widget->setVisible(true);
    else
        takeAway(m_widget, [this] { m_widget->setVisible(false); });
}
bool TControl::isVisible() const { return m_widget && !m_widget->isHidden(); }
void TControl::setEnabled(bool enabled)
{
    if (enabled)
        m_widget->setEnabled(true);
    else
        takeAway(m_widget, [this] { m_widget->setEnabled(false); });
}
bool TControl::isEnabled() const { return m_widget && m_widget->isEnabled(); }

void TControl::attach(QWidget *widget, TControl &parent, int left, int top, int width, int height)
{
    m_widget = widget;
    widget->setParent(parent.widget());
    widget->setGeometry(left, top, width, height);
    widget->installEventFilter(&coveredKeys());
    // Children start hidden until their window shows; the flag must say visible already.
    widget->show();
}
