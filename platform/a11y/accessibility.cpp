#include "platform/a11y/accessibility.h"

#include "platform/desktop/main_window.h"
#include "platform/desktop/qt_bridge.h"
#include "platform/widgets/controls.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <array>

namespace {

struct Traits
{
    AccessibleRole role = AccessibleRole::Automatic;
    std::function<std::string()> description;
    QPointer<QWidget> label;
    QList<QPointer<QWidget>> labelFor;
    std::function<AccessibleValue()> value;
    bool conceal = false;
    bool followsColour = false;
};

QHash<const QObject *, Traits> &traitsTable()
{
    static QHash<const QObject *, Traits> table;
    return table;
}

QSet<const QObject *> &forms()
{
    static QSet<const QObject *> table;
    return table;
}

Traits &traitsOf(QWidget *widget)
{
    auto &table = traitsTable();
    if (!table.contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { traitsTable().remove(widget); });
    return table[widget];
}

const Traits *findTraits(const QObject *object)
{
    const auto &table = traitsTable();
    const auto found = table.constFind(object);
    return found == table.constEnd() ? nullptr : &*found;
}

bool concealedNow(const QObject *object)
{
    const Traits *traits = findTraits(object);
    const auto *widget = qobject_cast<const QWidget *>(object);
    return traits && traits->conceal && widget && widget->isHidden();
}

// Controls lie in creation order; one that a later, shown sibling covers whole cannot be seen.
bool isCovered(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return false;
    const QObjectList &siblings = parent->children();
    const QRect place = widget->geometry();
    for (qsizetype i = siblings.indexOf(widget) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto *above = qobject_cast<const QWidget *>(siblings[i]);
        if (above && !above->isWindow() && !above->isHidden() && above->geometry().contains(place))
            return true;
    }
    return false;
}

constexpr int kStatusCount = 3;
QAccessibleInterface *statusInterface(QWidget *form, int index);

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

    // A form has a few more children than its widgets: the objects announcements come from.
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
        if (t == QAccessible::Value && concealedNow(m_widget))
            return {};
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
    QRect rect() const override { return m_inner->rect(); }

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
        QAccessible::State state = m_inner->state();
        if (m_widget && isCovered(m_widget))
            state.offscreen = true;
        return state;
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

    // The text, passed through except while concealed, and with attribute runs that hold at
    // least the character asked about: the toolkit's line edit reports empty runs, and a
    // screen reader that joins them loses the last character of a text.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        if (!concealedNow(m_widget))
            innerText()->selection(index, start, end);
    }
    int selectionCount() const override
    {
        return concealedNow(m_widget) ? 0 : innerText()->selectionCount();
    }
    void addSelection(int start, int end) override
    {
        if (!concealedNow(m_widget))
            innerText()->addSelection(start, end);
    }
    void removeSelection(int index) override
    {
        if (!concealedNow(m_widget))
            innerText()->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override
    {
        if (!concealedNow(m_widget))
            innerText()->setSelection(index, start, end);
    }
    int cursorPosition() const override
    {
        return concealedNow(m_widget) ? 0 : innerText()->cursorPosition();
    }
    void setCursorPosition(int position) override
    {
        if (!concealedNow(m_widget))
            innerText()->setCursorPosition(position);
    }
    QString text(int start, int end) const override
    {
        return concealedNow(m_widget) ? QString() : innerText()->text(start, end);
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        *start = *end = 0;
        return concealedNow(m_widget) ? QString()
                                      : innerText()->textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        *start = *end = 0;
        return concealedNow(m_widget) ? QString()
                                      : innerText()->textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        *start = *end = 0;
        return concealedNow(m_widget) ? QString()
                                      : innerText()->textAtOffset(offset, boundary, start, end);
    }
    int characterCount() const override
    {
        return concealedNow(m_widget) ? 0 : innerText()->characterCount();
    }
    QRect characterRect(int offset) const override
    {
        return concealedNow(m_widget) ? QRect() : innerText()->characterRect(offset);
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return concealedNow(m_widget) ? -1 : innerText()->offsetAtPoint(point);
    }
    void scrollToSubstring(int start, int end) override
    {
        if (!concealedNow(m_widget))
            innerText()->scrollToSubstring(start, end);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        if (concealedNow(m_widget)) {
            *start = *end = 0;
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

// A notification that no one sees: an announcement becomes its name, and it is shown anew.
// Screen readers read the name only when they come to the event, so the form keeps a few
// that take turns, and a quick second announcement does not overwrite the first.
class StatusAccessible : public QAccessibleInterface
{
public:
    explicit StatusAccessible(QWidget *form)
        : m_form(form)
    {
    }

    void say(const QString &text)
    {
        m_text = text;
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        setShown(true);
    }
    void setShown(bool shown)
    {
        if (shown == m_shown)
            return;
        m_shown = shown;
        QAccessibleEvent event(this, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
    const QString &said() const { return m_text; }

    bool isValid() const override { return m_form; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_form ? m_form->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(
        QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_form);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? m_text : QString();
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_shown;
        state.readOnly = true;
        return state;
    }

private:
    QPointer<QWidget> m_form;
    QString m_text;
    bool m_shown = false;
};

struct Statuses
{
    std::array<StatusAccessible *, kStatusCount> turns{};
    int last = -1;
};

QHash<const QObject *, Statuses> &statusTable()
{
    static QHash<const QObject *, Statuses> table;
    return table;
}

Statuses &statusesOf(QWidget *form)
{
    auto &table = statusTable();
    if (!table.contains(form)) {
        Statuses &made = table[form];
        for (StatusAccessible *&status : made.turns) {
            status = new StatusAccessible(form);
            QAccessible::registerAccessibleInterface(status);
        }
        QObject::connect(form, &QObject::destroyed, [form] {
            for (StatusAccessible *gone : statusTable().take(form).turns)
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(gone));
        });
    }
    return table[form];
}

QAccessibleInterface *statusInterface(QWidget *form, int index)
{
    return statusesOf(form).turns[index];
}

const QObject *interfaceBeingWrapped = nullptr;

void filterUpdate(QAccessibleEvent *event);

QAccessibleInterface *wrapControl(const QString &, QObject *object)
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

void passOn(QAccessibleEvent *event);

// A box entered moves its caret and selects its text before the toolkit tells of the focus, and
// a screen reader that hears of the caret first takes the box for focused already and says
// nothing of it. Those events wait until the focus has been told, on every entry: a box the
// focus comes back to, from another program or another control, is told of anew.
struct HeldTextEvents
{
    QPointer<QObject> focusTold;
    QPointer<QObject> box;
    bool caretMoved = false;
    bool selectionChanged = false;

    bool hold(QAccessibleEvent *event)
    {
        const auto type = event->type();
        if (type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged)
            return false;
        auto *widget = qobject_cast<QWidget *>(event->object());
        if (!widget || !widget->hasFocus() || widget == focusTold)
            return false;
        if (box != widget) {
            flush();
            box = widget;
            caretMoved = selectionChanged = false;
            // The focus is told within the same call, if at all; nothing waits past it.
            QTimer::singleShot(0, widget, [this] { flush(); });
        }
        (type == QAccessible::TextCaretMoved ? caretMoved : selectionChanged) = true;
        return true;
    }

    void focusPassed(QObject *object)
    {
        focusTold = object;
        if (box == object)
            flush();
    }

    void focusLeft(QObject *object)
    {
        if (object == focusTold)
            focusTold = nullptr;
    }

    void flush()
    {
        const QPointer<QObject> target = box;
        box = nullptr;
        if (!target)
            return;
        QAccessibleTextInterface *text = nullptr;
        if (QAccessibleInterface *held = QAccessible::queryAccessibleInterface(target))
            text = held->textInterface();
        if (text && selectionChanged) {
            int start = 0, end = 0;
            if (text->selectionCount() > 0)
                text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selection(target, start, end);
            passOn(&selection);
        }
        if (text && caretMoved) {
            QAccessibleTextCursorEvent caret(target, text->cursorPosition());
            passOn(&caret);
        }
    }
};

HeldTextEvents heldTextEvents;

void passOn(QAccessibleEvent *event)
{
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterUpdate);
}

bool tellsText(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextAttributeChanged:
    case QAccessible::ValueChanged:
        return true;
    default:
        return false;
    }
}

// Hidden text must not leak through the toolkit's own change events either; that the box
// hides and shows is told as ever.
void filterUpdate(QAccessibleEvent *event)
{
    if (tellsText(event->type()) && event->object() && concealedNow(event->object()))
        return;
    // Every write to a box moves its caret; ten a second from the clock alone, they would
    // flood a screen reader, which then drops announcements. Only the focused caret matters.
    const auto type = event->type();
    const auto *box = qobject_cast<const QWidget *>(event->object());
    if ((type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged) && box
        && !box->hasFocus())
        return;
    if (heldTextEvents.hold(event))
        return;
    passOn(event);
    if (event->type() == QAccessible::Focus)
        heldTextEvents.focusPassed(event->object());
}

void tellShowing(QWidget *widget)
{
    QAccessibleEvent event(
        widget, isCovered(widget) ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

// A control shown or hidden over others changes whether those can be seen.
class CoverWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && forms().contains(watched)) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
        } else if ((event->type() == QEvent::Show || event->type() == QEvent::Hide)
            && QAccessible::isActive()) {
            if (auto *control = qobject_cast<QWidget *>(watched))
                coverChanged(control);
        }
        return false;
    }

private:
    static void coverChanged(QWidget *control)
    {
        QWidget *form = control->parentWidget();
        if (!form || !forms().contains(form))
            return;
        const QObjectList &siblings = form->children();
        const QRect place = control->geometry();
        for (qsizetype i = 0, self = siblings.indexOf(control); i < self; ++i) {
            auto *below = qobject_cast<QWidget *>(siblings[i]);
            if (below && !below->isHidden() && place.contains(below->geometry()))
                tellShowing(below);
        }
    }
};

void refreshDescription(QWidget *widget)
{
    const Traits *traits = findTraits(widget);
    if (!traits || !traits->description || !QAccessible::isActive())
        return;
    const QString now = toQString(traits->description());
    if (now == widget->accessibleDescription())
        return;
    // Kept on the widget as well, so that a change is told only once.
    widget->setAccessibleDescription(now);
}

// A box's colour can carry meaning, which screen readers learn from its description.
class ColourWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            refreshDescription(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

void exposeForm(TForm &control)
{
    QWidget *form = control.widget();
    static const bool installed = [] {
        QAccessible::installFactory(wrapControl);
        QAccessible::installUpdateHandler(filterUpdate);
        // Leaving the window for another program takes the focus from the box as well.
        QObject::connect(qApp, &QApplication::focusChanged,
            [](QWidget *old, QWidget *) { heldTextEvents.focusLeft(old); });
        return true;
    }();
    (void)installed;
    forms().insert(form);
    QObject::connect(form, &QObject::destroyed, [form] { forms().remove(form); });
    form->installEventFilter(new CoverWatcher(form));
}

void announce(const std::string &text)
{
    QWidget *form = mainWindowWidget();
    if (!form)
        return;
    Statuses &statuses = statusesOf(form);
    if (statuses.last >= 0)
        statuses.turns[statuses.last]->setShown(false);
    statuses.last = (statuses.last + 1) % kStatusCount;
    statuses.turns[statuses.last]->say(toQString(text));
}

std::string lastAnnouncement()
{
    const auto &table = statusTable();
    const auto found = table.constFind(mainWindowWidget());
    if (found == table.constEnd() || found->last < 0)
        return {};
    return fromQString(found->turns[found->last]->said());
}

void setAccessibleName(TControl &control, const std::string &name)
{
    control.widget()->setAccessibleName(toQString(name));
}

void setAccessibleDescription(TControl &control, const std::string &description)
{
    control.widget()->setAccessibleDescription(toQString(description));
}

void setAccessibleDescription(TControl &control, std::function<std::string()> description)
{
    QWidget *widget = control.widget();
    Traits &traits = traitsOf(widget);
    traits.description = std::move(description);
    if (!traits.followsColour) {
        traits.followsColour = true;
        widget->installEventFilter(new ColourWatcher(widget));
    }
}

void refreshAccessibleDescription(TControl &control) { refreshDescription(control.widget()); }

void setAccessibleRole(TControl &control, AccessibleRole role)
{
    traitsOf(control.widget()).role = role;
}

void setAccessibleLabel(TControl &control, TControl &label)
{
    traitsOf(control.widget()).label = label.widget();
    traitsOf(label.widget()).labelFor.append(control.widget());
}

void setAccessibleValue(TControl &control, std::function<AccessibleValue()> value)
{
    traitsOf(control.widget()).value = std::move(value);
}

void concealWhileHidden(TControl &control) { traitsOf(control.widget()).conceal = true; }
