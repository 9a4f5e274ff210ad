#include "platform/widgets/edit.h"

#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/dispatch.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>

namespace {

constexpr std::size_t kMaxTextBytes = 255;

bool isLineBreakOrEof(QChar c) { return c == u'\r' || c == u'\n' || c == QChar(26); }

} // namespace

class EditWidget : public QLineEdit
{
    Q_OBJECT

public:
    EditWidget(TEdit &owner, QWidget *parent)
        : QLineEdit(parent)
        , m_owner(owner)
    {
        connect(
            this, &QLineEdit::textEdited, this, [this](const QString &text) { dropBreaks(text); });
        // The game reads and rewrites its boxes ten times a second; keeping their bytes saves a
        // conversion, and its allocations, on every such call.
        connect(this, &QLineEdit::textChanged, this, [this] { cacheText(); });
        cacheText();
    }

    const std::string &shownBytes() const { return m_bytes; }

    // Whether `bytes` is exactly what the box shows; a text the character set cannot hold
    // never matches its "?" form.
    bool shows(const std::string &bytes) const
    {
        return m_exact ? bytes == m_bytes : toQString(bytes) == text();
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && m_owner.OnDblClick)
            dispatch([this] { m_owner.OnDblClick(&m_owner); });
    }

    void focusInEvent(QFocusEvent *event) override
    {
        QLineEdit::focusInEvent(event);
        // QLineEdit selects all on Tab by itself, but not when its window is activated.
        if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
            selectAll();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        // A selection shows only in the focused box; entering it again selects anew anyway.
        if (event->reason() != Qt::PopupFocusReason)
            deselect();
    }

private:
    // What the user types or pastes is one line, and a Ctrl-Z would end the text in a file.
    void dropBreaks(const QString &text)
    {
        if (std::none_of(text.begin(), text.end(), isLineBreakOrEof))
            return;
        QString kept;
        int cursor = cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (!isLineBreakOrEof(text[i]))
                kept += text[i];
            else if (i < cursorPosition())
                --cursor;
        }
        setText(kept);
        setCursorPosition(cursor);
    }

    // Reads the widget itself, not the signal's argument: a nested change may come first.
    void cacheText()
    {
        const QString shown = text();
        m_bytes = fromQString(shown);
        m_exact = toQString(m_bytes) == shown;
    }

    TEdit &m_owner;
    std::string m_bytes;
    bool m_exact = true;
};

void TEdit::create(TControl &parent, int left, int top, int width, int height)
{
    auto *edit = new EditWidget(*this, parent.widget());
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edit->setFrame(true);
    attach(edit, parent, left, top, width, height);
    setColor(m_color);
}

std::string TEdit::text() const
{
    const std::string &shown = edit()->shownBytes();
    return shown.size() > kMaxTextBytes ? shown.substr(0, kMaxTextBytes) : shown;
}

void TEdit::setText(const std::string &text)
{
    if (edit()->shows(text))
        return;
    edit()->setText(toQString(text));
    // Shown from its first character, as a one-line box is, not scrolled to its end.
    edit()->setCursorPosition(0);
}

TColor TEdit::color() const { return m_color; }

void TEdit::setColor(TColor color)
{
    m_color = color;
    QPalette palette = m_widget->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    m_widget->setPalette(palette);
}

bool TEdit::isReadOnly() const { return edit()->isReadOnly(); }
void TEdit::setReadOnly(bool readOnly) { edit()->setReadOnly(readOnly); }

EditWidget *TEdit::edit() const { return static_cast<EditWidget *>(m_widget); }

#include "edit.moc"
