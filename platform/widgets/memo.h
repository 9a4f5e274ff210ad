/*
 * A text display that can be clicked; create makes the widget that setLines writes to, so it comes
 * first.
 */
#pragma once

#include "platform/widgets/control.h"

#include <string>

class MemoWidget;

class TMemo : public TControl
{
public:
    void create(TControl &parent, int left, int top, int width, int height);
    void setLines(const std::string &lines); // lines separated by "\n"

    TNotifyEvent OnClick;

private:
    MemoWidget *memo() const;
};
