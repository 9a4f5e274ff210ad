/*
 * A read-only, wrapped text area without scroll bars that works as one large button. Mouse and key
 * events reach the owner's OnClick through dispatch, so an Exception thrown there is reported
 * instead of escaping into Qt. The widget holds a reference to its TMemo, which must outlive event
 * delivery.
 */
#include "platform/widgets/memo.h"

#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/dispatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>

class MemoWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    MemoWidget(TMemo &owner, QWidget *parent)
        : QPlainTextEdit(parent)
        , m_owner(owner)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QPlainTextEdit::mouseReleaseEvent(event);
        // Releasing outside the text area cancels the click, as dragging off a button does.
        if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->pos())
            && m_owner.OnClick)
            dispatch([this] { m_owner.OnClick(&m_owner); });
    }

    // Space or Return on the focused memo is its click, for a player without a mouse.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keypad Enter carries KeypadModifier, so that one is masked out; Shift+Space still goes
        // to the base class.
        const bool click = (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                               || event->key() == Qt::Key_Enter)
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!click) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        // A held key clicks once: its repeats are swallowed here.
        if (!event->isAutoRepeat() && m_owner.OnClick)
            dispatch([this] { m_owner.OnClick(&m_owner); });
    }

private:
    TMemo &m_owner;
};

void TMemo::create(TControl &parent, int left, int top, int width, int height)
{
    auto *memo = new MemoWidget(*this, parent.widget());
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->viewport()->setCursor(Qt::ArrowCursor);
    attach(memo, parent, left, top, width, height);
}

void TMemo::setLines(const std::string &lines) { memo()->setPlainText(toQString(lines)); }

MemoWidget *TMemo::memo() const { return static_cast<MemoWidget *>(m_widget); }

#include "memo.moc"
