#pragma once

#include "platform/controls.h"
#include "platform/dialogs.h"

#include <vector>

// A bare window to put controls on.
class TestForm : public TForm
{
public:
    TestForm() { createWindow("Test", 40, 30, 552, 380); }
};

// Answers every box with the script for the life of the object and keeps what was shown.
class ScriptedBoxes
{
public:
    explicit ScriptedBoxes(dialog_testing::Script answer = {})
    {
        dialog_testing::setScript([this, answer](const dialog_testing::ShownBox &box) {
            shown.push_back(box);
            return answer ? answer(box) : mrNone;
        });
    }
    ~ScriptedBoxes() { dialog_testing::setScript({}); }
    ScriptedBoxes(const ScriptedBoxes &) = delete;
    ScriptedBoxes &operator=(const ScriptedBoxes &) = delete;

    std::vector<dialog_testing::ShownBox> shown;
};
