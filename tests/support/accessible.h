#pragma once

#include "platform/widgets/controls.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <vector>

// What a screen reader finds for a control.
inline QAccessibleInterface *accessibleOf(TControl &control)
{
    return QAccessible::queryAccessibleInterface(control.widget());
}

// The objects a screen reader hears announcements from: the form's children that are no widget.
inline std::vector<QAccessibleInterface *> announcers(TForm &form)
{
    std::vector<QAccessibleInterface *> found;
    QAccessibleInterface *window = accessibleOf(form);
    for (int i = 0; i < window->childCount(); ++i) {
        if (window->child(i)->role() == QAccessible::Notification)
            found.push_back(window->child(i));
    }
    return found;
}
