#pragma once

// A screen reader in the test program: what it hears is each event the accessibility layer
// passes on to the platform, with what a reader reads of its object at that moment. Qt hands
// the events to the bridges it loads, as it hands them to AT-SPI's on a desktop; this bridge is
// built into the test program. Only the offscreen platform gives its bridges the events: X11
// keeps them for its own.

#include <QAccessible>
#include <QString>
#include <vector>

class QObject;

struct HeardEvent
{
    QAccessible::Event type;
    const QObject *object; // to compare with only; null for an object that is no QObject
    QAccessible::Id id; // of the interface it came from; 0 for a control going away
    QAccessible::Role role;
    QString name;
    QString description;
    QAccessible::State state;
    QString announced; // an announcement's text (Qt 6.8 and later)
    int politeness; // an announcement's, as QAccessible::AnnouncementPoliteness; else -1
    int cursor; // a caret event's position; else -1
    int selectionStart; // a selection event's; else -1
    int selectionEnd;
};

// Listens for the life of the object, one at a time, as a reader that has turned Qt's layer on.
class ScreenReader
{
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // Whether Qt takes its layer as on. Qt 6.11 lets a program turn it on; 6.4 and 6.8 leave
    // that to the platform, so there what the game tells only once a reader listens (a cover
    // shown, a description worked out anew) stays untold.
    static bool layerOn();

    const std::vector<HeardEvent> &heard() const { return m_heard; }
    // Those of one object, in the order heard.
    std::vector<HeardEvent> of(const QObject *object) const;
    std::vector<QAccessible::Event> typesOf(const QObject *object) const;
    int count(const QObject *object, QAccessible::Event type) const;
    void clear() { m_heard.clear(); }

    void hear(QAccessibleEvent *event);

private:
    std::vector<HeardEvent> m_heard;
};
