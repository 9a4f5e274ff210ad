#pragma once

#include "platform/desktop/colors.h"
#include "platform/widgets/dispatch.h"

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QPushButton;
class QWidget;
class EditWidget;
class MemoWidget;
class PictureWidget;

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

class TEdit : public TControl
{
public:
    void create(TControl &parent, int left, int top, int width, int height);

    std::string text() const; // at most 255 Windows-1252 bytes
    void setText(const std::string &text); // written only when it differs
    TColor color() const;
    void setColor(TColor color);
    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    TNotifyEvent OnDblClick;

private:
    EditWidget *edit() const;

    TColor m_color = clWindow;
};

class TButton : public TControl
{
public:
    void create(
        TControl &parent, int left, int top, int width, int height, const std::string &caption);
    std::string caption() const;

    TNotifyEvent OnClick;

private:
    QPushButton *button() const;
};

class TCheckBox : public TControl
{
public:
    void create(
        TControl &parent, int left, int top, int width, int height, const std::string &caption);
    bool isChecked() const;
    void setChecked(bool checked);

private:
    QCheckBox *checkBox() const;
};

class TMemo : public TControl
{
public:
    void create(TControl &parent, int left, int top, int width, int height);
    void setLines(const std::string &lines); // lines separated by "\n"

    TNotifyEvent OnClick;

private:
    MemoWidget *memo() const;
};

class TImage : public TControl
{
public:
    void create(TControl &parent, int left, int top, int width, int height);
    // Loads a picture to draw unscaled at the control's top left; throws EInOutError.
    void loadPicture(const std::string &path);

private:
    PictureWidget *picture() const;
};

// Fires OnTimer every interval, also inside modal boxes, including boxes that its own
// handler opens. Ticks missed while the thread was blocked are not made up.
class TTimer : public TObject
{
public:
    TTimer();
    ~TTimer() override;
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;
    void create(TControl &owner, int intervalMs);
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Delivers one tick now, exactly as the message loop would.
    void deliverTick();

    TNotifyEvent OnTimer;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The main window. Its controls are created in the order the constructor creates them,
// which is also their stacking order.
class TForm : public TControl
{
public:
    TForm();
    ~TForm();

    // Outer bounds, frame and caption bar included.
    void createWindow(const std::string &caption, int left, int top, int width, int height);
    std::string caption() const;
    void showWindow();

protected:
    // Destroys the window and its controls; derived forms call it first in their destructor.
    void destroyWindow();
};
