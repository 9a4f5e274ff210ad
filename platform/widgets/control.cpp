#include "platform/widgets/controls.h"
#include "platform/widgets/focus.h"

#include <QWidget>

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
    // Children start hidden until their window shows; the flag must say visible already.
    widget->show();
}
