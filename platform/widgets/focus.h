#pragma once

// For the widgets' implementation files only: it pulls in Qt.

#include <QPointer>
#include <QWidget>
#include <functional>

// A window that keeps the focus itself when the focused control is hidden or disabled, as the
// classic platform does, instead of handing it to the next control (which would select an edit
// box's text and take the keys typed next). Tab goes on from the control left behind.
class FocusKeepingWindow : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Runs the change that takes the control away, the focus kept as above.
    void keepFocusOff(QWidget *control, const std::function<void()> &change);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    bool m_holdingFocus = false;
    QPointer<QWidget> m_leftBehind;
};

// Runs the change that hides or disables a control, the focus kept off the other controls.
void takeAway(QWidget *control, const std::function<void()> &change);
