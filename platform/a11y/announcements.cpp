#include "platform/a11y/announcements.h"

#include "platform/a11y/announcements_internal.h"
#include "platform/desktop/main_window.h"
#include "platform/desktop/qt_bridge.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>

using namespace a11y;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

namespace {

struct Said
{
    QPointer<QWidget> form;
    QString text;
};

Said &lastSaid()
{
    static Said said;
    return said;
}

} // namespace

QAccessibleInterface *a11y::statusInterface(QWidget *, int) { return nullptr; }

// Assertive: the result of a guess answers the key just pressed and is worth more than that
// key's echo, so a screen reader speaks it at once instead of queueing it behind the echo and
// the board's changes, where a quick player's next key would cut it off unheard.
void announce(const std::string &text)
{
    QWidget *form = mainWindowWidget();
    if (!form)
        return;
    lastSaid() = {form, toQString(text)};
    QAccessibleAnnouncementEvent event(form, lastSaid().text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&event);
}

std::string lastAnnouncement()
{
    const Said &said = lastSaid();
    QWidget *form = mainWindowWidget();
    return form && said.form == form ? fromQString(said.text) : std::string();
}

#else

namespace {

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

} // namespace

QAccessibleInterface *a11y::statusInterface(QWidget *form, int index)
{
    return statusesOf(form).turns[index];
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

#endif
