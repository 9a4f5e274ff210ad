#pragma once

// For the accessibility wing's implementation files only: it pulls in Qt.

#include "platform/a11y/accessibility.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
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
    // Windows-1252 text shown to the text screen readers read.
    std::function<std::string(const std::string &)> spoken;
    bool quiet = false;
};

// A control's traits, made when first asked for and dropped with the control.
Traits &traitsOf(QWidget *widget);
// Null for a control the game added nothing to.
const Traits *findTraits(const QObject *object);
// The exposed forms, whose controls the game's interfaces stand in front of.
QSet<const QObject *> &forms();
// The control's text cannot be read now: it is hidden and concealed while hidden.
bool concealedNow(const QObject *object);
// The spoken form of the shown text, for a control given one.
QString spokenText(const QWidget *widget, const QString &shown);

} // namespace a11y
