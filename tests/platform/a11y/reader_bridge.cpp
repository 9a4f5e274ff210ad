// The moc's output at the end registers the bridge as a plugin built into the program.
#define QT_STATICPLUGIN

#include "tests/platform/a11y/reader_bridge.h"

#include <QAccessibleBridge>
#include <QAccessibleInterface>
#include <QtPlugin>

namespace {

ScreenReader *listening = nullptr;

class ReaderBridge : public QAccessibleBridge
{
public:
    void setRootObject(QAccessibleInterface *) override { }
    void notifyAccessibilityUpdate(QAccessibleEvent *event) override
    {
        if (!listening)
            return;
        // Qt 6.4 runs the update handler only with its layer on, which there only the
        // platform can turn on: with it off, each event comes straight here. The handler runs
        // here then, as Qt runs it for a reader; what it passes on comes back through Qt with
        // no handler installed, and that is what the reader hears.
        if (!QAccessible::isActive() && event->accessibleInterface()) {
            const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
            QAccessible::installUpdateHandler(handler);
            if (handler) {
                handler(event);
                return;
            }
        }
        listening->hear(event);
    }
};

} // namespace

class ReaderBridgePlugin : public QAccessibleBridgePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "reader_bridge.json")

public:
    // Qt owns the bridge, but deletes it only in a cleanup that the platform may never run;
    // held here too, it is no leak to a leak check.
    QAccessibleBridge *create(const QString &) override { return made = new ReaderBridge; }

private:
    static inline QAccessibleBridge *made = nullptr;
};

ScreenReader::ScreenReader()
{
    QAccessible::setActive(true);
    listening = this;
}

ScreenReader::~ScreenReader()
{
    listening = nullptr;
    QAccessible::setActive(false);
}

bool ScreenReader::layerOn() { return QAccessible::isActive(); }

void ScreenReader::hear(QAccessibleEvent *event)
{
    HeardEvent heard{
        event->type(), event->object(), 0, QAccessible::NoRole, {}, {}, {}, {}, -1, -1, -1, -1};
    // A control going away is not read, as a reader does not read it.
    if (event->type() != QAccessible::ObjectDestroyed) {
        if (QAccessibleInterface *interface = event->accessibleInterface()) {
            heard.id = QAccessible::uniqueId(interface);
            heard.role = interface->role();
            heard.name = interface->text(QAccessible::Name);
            heard.description = interface->text(QAccessible::Description);
            heard.state = interface->state();
        }
    }
    if (event->type() == QAccessible::TextCaretMoved)
        heard.cursor = static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition();
    if (event->type() == QAccessible::TextSelectionChanged) {
        const auto *selection = static_cast<QAccessibleTextSelectionEvent *>(event);
        heard.selectionStart = selection->selectionStart();
        heard.selectionEnd = selection->selectionEnd();
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement) {
        const auto *announcement = static_cast<QAccessibleAnnouncementEvent *>(event);
        heard.announced = announcement->message();
        heard.politeness = static_cast<int>(announcement->politeness());
    }
#endif
    m_heard.push_back(heard);
}

std::vector<HeardEvent> ScreenReader::of(const QObject *object) const
{
    std::vector<HeardEvent> found;
    for (const HeardEvent &heard : m_heard) {
        if (heard.object == object)
            found.push_back(heard);
    }
    return found;
}

std::vector<QAccessible::Event> ScreenReader::typesOf(const QObject *object) const
{
    std::vector<QAccessible::Event> types;
    for (const HeardEvent &heard : of(object))
        types.push_back(heard.type);
    return types;
}

int ScreenReader::count(const QObject *object, QAccessible::Event type) const
{
    int found = 0;
    for (const HeardEvent &heard : of(object))
        found += heard.type == type;
    return found;
}

#include "reader_bridge.moc"

Q_IMPORT_PLUGIN(ReaderBridgePlugin)
