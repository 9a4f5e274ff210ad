#pragma once

// For the accessibility wing's implementation files only: it pulls in Qt.

#include "platform/a11y/accessibility.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <string>

namespace a11y {

// What the game adds to a control beyond what its widget tells by itself.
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

// A control's traits, made when first asked for and dropped with the control.
Traits &traitsOf(QWidget *widget);
// Null for a control the game added nothing to.
const Traits *findTraits(const QObject *object);
// The exposed forms, whose controls the game's interfaces stand in front of.
QSet<const QObject *> &forms();
// The control's text cannot be read now: it is hidden and concealed while hidden.
bool concealedNow(const QObject *object);
// Controls lie in creation order; one that a later, shown sibling covers whole cannot be seen.
bool isCovered(const QWidget *widget);

} // namespace a11y
