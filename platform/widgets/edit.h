/*
 * A one-line text box over a Qt widget that create makes, so create must run before text, setText,
 * setColor or the read-only calls.
 */
#pragma once

#include "platform/desktop/colors.h"
#include "platform/widgets/control.h"

#include <string>

class EditWidget;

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

    // Held here too, so create can apply it.
    TColor m_color = clWindow;
};
