/*
 * Push buttons and check boxes over Qt widgets; create makes the widget that the caption and
 * check-state methods then use.
 */
#pragma once

#include "platform/widgets/control.h"

#include <string>

class QCheckBox;
class QPushButton;

class TButton : public TControl
{
public:
    void create(
        TControl &parent, int left, int top, int width, int height, const std::string &caption);
    /* Undoes the doubling of "&" done in create: "A&&B" in the widget returns as "A&B". */
    std::string caption() const;

    /* Looked up at each click, so it may be set after create or left empty. */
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
