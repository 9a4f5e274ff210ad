/*
 * Leaves the focus on the window itself while a change takes the focused control away. The control
 * is remembered, and the next Tab walks the focus chain from its place instead of from the
 * window's.
 */
#include "platform/widgets/focus.h"

namespace {

QWidget *step(QWidget *w, bool next)
{
    return next ? w->nextInFocusChain() : w->previousInFocusChain();
}

} // namespace

void FocusKeepingWindow::keepFocusOff(QWidget *control, const std::function<void()> &change)
{
    QWidget *focus = focusWidget();
    if (!focus || (focus != control && !control->isAncestorOf(focus))) {
        change();
        return;
    }
    // Qt calls focusNextPrevChild when a focused widget is hidden or disabled; answering true
    // there without moving anything stops the focus from jumping.
    m_holdingFocus = true;
    change();
    m_holdingFocus = false;
    m_leftBehind = control;
    setFocus(Qt::OtherFocusReason);
}

bool FocusKeepingWindow::focusNextPrevChild(bool next)
{
    if (m_holdingFocus)
        return true;
    if (focusWidget() == this && m_leftBehind) {
        QWidget *from = m_leftBehind;
        m_leftBehind = nullptr;
        // The chain is a ring: coming back to the start means no control qualifies, and Qt's own
        // handling takes over.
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

void takeAway(QWidget *control, const std::function<void()> &change)
{
    if (auto *window = qobject_cast<FocusKeepingWindow *>(control->window()))
        window->keepFocusOff(control, change);
    else
        change();
}
