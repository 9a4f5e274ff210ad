#pragma once

#include <functional>

class QWidget;

class TObject
{
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *sender)>;

// Its widget points back to it, so a control stays where it was made.
class TControl : public TObject
{
public:
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;

    QWidget *widget() const { return m_widget; }

    void setVisible(bool visible);
    bool isVisible() const; // the control's own flag, whether or not its window is shown
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setEnabled(bool enabled);
    bool isEnabled() const;

protected:
    TControl() = default;
    void attach(QWidget *widget, TControl &parent, int left, int top, int width, int height);
    QWidget *m_widget = nullptr; // owned by the parent widget
};
