#include "platform/a11y/control_accessible.h"

#include "platform/a11y/announcements_internal.h"
#include "platform/a11y/traits.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/covering.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <optional>

using namespace a11y;

namespace {

// Beyond any screen, on either side of the window's own corner.
constexpr int kOffScreen = 100000;

QString coverName(const QWidget *cover)
{
    const QString name = cover->accessibleName();
    return name.isEmpty() ? cover->objectName() : name;
}

// Stands in front of the toolkit's own interface of a control and adds what the game knows.
class ControlAccessible : public QAccessibleInterface,
                          public QAccessibleTextInterface,
                          public QAccessibleValueInterface
{
public:
    ControlAccessible(QWidget *widget, QAccessibleInterface *inner)
        : m_widget(widget)
        , m_inner(inner)
        , m_innerId(QAccessible::uniqueId(inner))
    {
    }
    ~ControlAccessible() override
    {
        if (QAccessible::accessibleInterface(m_innerId) == m_inner)
            QAccessible::deleteAccessibleInterface(m_innerId);
    }

    bool isValid() const override { return m_widget && m_inner->isValid(); }
    QObject *object() const override { return m_widget; }
    QWindow *window() const override { return m_inner->window(); }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto result = m_inner->relations(match);
        const Traits *traits = findTraits(m_widget);
        if (!traits)
            return result;
        if ((match & QAccessible::Label) && traits->label)
            result.append(
                {QAccessible::queryAccessibleInterface(traits->label), QAccessible::Label});
        if (match & QAccessible::Labelled) {
            for (const QPointer<QWidget> &target : traits->labelFor) {
                if (target)
                    result.append(
                        {QAccessible::queryAccessibleInterface(target), QAccessible::Labelled});
            }
        }
        return result;
    }

    QAccessibleInterface *focusChild() const override { return m_inner->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_inner->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_inner->parent(); }

    // Before Qt 6.8 a form has a few more children than its widgets: the objects announcements
    // come from.
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = m_inner->childCount();
        if (isForm() && index >= widgets && index < widgets + kStatusCount)
            return statusInterface(m_widget, index - widgets);
        return m_inner->child(index);
    }
    int childCount() const override
    {
        return m_inner->childCount() + (isForm() ? kStatusCount : 0);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; isForm() && i < kStatusCount; ++i) {
            if (child == statusInterface(m_widget, i))
                return m_inner->childCount() + i;
        }
        return m_inner->indexOfChild(child);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            if (const auto replaced = replacedText())
                return *replaced;
        }
        if (t == QAccessible::Description && m_widget) {
            if (const QWidget *cover = coveringControl(m_widget))
                return QStringLiteral("under %1, unavailable").arg(coverName(cover));
        }
        const Traits *traits = findTraits(m_widget);
        if (t == QAccessible::Description && traits && traits->description)
            return toQString(traits->description());
        return m_inner->text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (!concealedNow(m_widget))
            m_inner->setText(t, text);
    }
    // A control whose spoken text is empty (an unused spot) lies far off every screen to a
    // screen reader, which leaves it out of a review of the window. It keeps its size: Orca 48
    // and later take a sizeless control for one on screen. Extents are asked for afresh each
    // time, where a state would be cached and could go stale.
    QRect rect() const override
    {
        const QRect place = m_inner->rect();
        const Traits *traits = findTraits(m_widget);
        if (traits && traits->spoken && replacedText()->isEmpty())
            return QRect(QPoint(-kOffScreen, -kOffScreen), place.size());
        return place;
    }

    QAccessible::Role role() const override
    {
        const Traits *traits = findTraits(m_widget);
        switch (traits ? traits->role : AccessibleRole::Automatic) {
        case AccessibleRole::Frame:
            return QAccessible::Window;
        case AccessibleRole::ProgressBar:
            return QAccessible::ProgressBar;
        case AccessibleRole::Picture:
            return QAccessible::Graphic;
        case AccessibleRole::Automatic:
            break;
        }
        return m_inner->role();
    }

    QAccessible::State state() const override
    {
        // A covered control still shows: a screen reader that caches states and misses a change
        // (Orca 43 does, see the README) would leave it out of its review for good. That it is
        // covered is in its description, which screen readers take from the change event.
        return m_inner->state();
    }

    QColor foregroundColor() const override { return m_inner->foregroundColor(); }
    QColor backgroundColor() const override { return m_inner->backgroundColor(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::TextInterface:
            return innerText() ? static_cast<QAccessibleTextInterface *>(this) : nullptr;
        case QAccessible::EditableTextInterface:
            return concealedNow(m_widget) ? nullptr : m_inner->interface_cast(type);
        case QAccessible::ValueInterface: {
            const Traits *traits = findTraits(m_widget);
            if (traits && traits->value)
                return static_cast<QAccessibleValueInterface *>(this);
            return m_inner->interface_cast(type);
        }
        default:
            return m_inner->interface_cast(type);
        }
    }

    // The text, passed through except where it is replaced (see replacedText), and with
    // attribute runs that hold at least the character asked about: the toolkit's line edit
    // reports empty runs, and a screen reader that joins them loses the last character of a
    // text. A replaced text is one line with no caret or selection, whose every character
    // lies over the whole control, so a review of the window finds it where the control is.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (!replacedText())
            innerText()->selection(index, start, end);
    }
    int selectionCount() const override
    {
        return replacedText() ? 0 : innerText()->selectionCount();
    }
    void addSelection(int start, int end) override
    {
        if (!replacedText())
            innerText()->addSelection(start, end);
    }
    void removeSelection(int index) override
    {
        if (!replacedText())
            innerText()->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override
    {
        if (!replacedText())
            innerText()->setSelection(index, start, end);
    }
    int cursorPosition() const override
    {
        return replacedText() ? 0 : innerText()->cursorPosition();
    }
    void setCursorPosition(int position) override
    {
        if (!replacedText())
            innerText()->setCursorPosition(position);
    }
    QString text(int start, int end) const override
    {
        if (const auto replaced = replacedText()) {
            if (end < 0 || end > replaced->size())
                end = replaced->size();
            start = qBound(0, start, end);
            return replaced->mid(start, end - start);
        }
        return innerText()->text(start, end);
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        *start = *end = 0;
        return replacedText() ? QString()
                              : innerText()->textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        *start = *end = 0;
        return replacedText() ? QString()
                              : innerText()->textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        *start = *end = 0;
        const auto replaced = replacedText();
        if (!replaced)
            return innerText()->textAtOffset(offset, boundary, start, end);
        if (offset < 0 || offset >= replaced->size())
            return {};
        if (boundary == QAccessible::CharBoundary) {
            *start = offset;
            *end = offset + 1;
            return replaced->mid(offset, 1);
        }
        *end = replaced->size();
        return *replaced;
    }
    int characterCount() const override
    {
        const auto replaced = replacedText();
        return replaced ? replaced->size() : innerText()->characterCount();
    }
    QRect characterRect(int offset) const override
    {
        if (const auto replaced = replacedText())
            return offset >= 0 && offset < replaced->size() ? rect() : QRect();
        return innerText()->characterRect(offset);
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        if (const auto replaced = replacedText())
            return !replaced->isEmpty() && rect().contains(point) ? 0 : -1;
        return innerText()->offsetAtPoint(point);
    }
    void scrollToSubstring(int start, int end) override
    {
        if (!replacedText())
            innerText()->scrollToSubstring(start, end);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        if (const auto replaced = replacedText()) {
            *start = 0;
            *end = replaced->size();
            return {};
        }
        const QString found = innerText()->attributes(offset, start, end);
        const int count = innerText()->characterCount();
        if (*end <= offset && offset < count) {
            // No attributes anywhere: one run over the whole text.
            if (found.isEmpty()) {
                *start = 0;
                *end = count;
            } else {
                *start = offset;
                *end = offset + 1;
            }
        }
        return found;
    }

    QVariant currentValue() const override { return gaugeValue().current; }
    void setCurrentValue(const QVariant &) override { }
    QVariant maximumValue() const override { return gaugeValue().maximum; }
    QVariant minimumValue() const override { return gaugeValue().minimum; }
    QVariant minimumStepSize() const override { return 1; }

private:
    bool isForm() const { return forms().contains(m_widget.data()); }
    // Empty while concealed; the spoken form of the shown text where the game gives one.
    std::optional<QString> replacedText() const
    {
        if (concealedNow(m_widget))
            return QString();
        const Traits *traits = findTraits(m_widget);
        if (traits && traits->spoken)
            return spokenText(m_widget, m_inner->text(QAccessible::Value));
        return std::nullopt;
    }
    QAccessibleTextInterface *innerText() const { return m_inner->textInterface(); }
    AccessibleValue gaugeValue() const
    {
        const Traits *traits = findTraits(m_widget);
        return traits && traits->value ? traits->value() : AccessibleValue{};
    }

    QPointer<QWidget> m_widget;
    QAccessibleInterface *m_inner;
    QAccessible::Id m_innerId;
};

const QObject *interfaceBeingWrapped = nullptr;

} // namespace

bool a11y::isWrapped(QAccessibleInterface *interface)
{
    return dynamic_cast<ControlAccessible *>(interface) != nullptr;
}

QAccessibleInterface *a11y::wrapControl(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || object == interfaceBeingWrapped)
        return nullptr;
    const bool isForm = forms().contains(widget);
    if (!isForm && (widget->isWindow() || !forms().contains(widget->parentWidget())))
        return nullptr;
    // The toolkit's own interface answers everything the game adds nothing to.
    interfaceBeingWrapped = object;
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    interfaceBeingWrapped = nullptr;
    if (!inner) {
        inner = new QAccessibleWidget(widget);
        QAccessible::registerAccessibleInterface(inner);
    }
    return new ControlAccessible(widget, inner);
}
