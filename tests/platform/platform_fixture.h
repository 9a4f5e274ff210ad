#pragma once

#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "tests/support/stand_ins.h"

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
    explicit ScriptedBoxes(BoxScript answer = {})
        : m_answer(std::move(answer))
    {
    }
    ScriptedBoxes(const ScriptedBoxes &) = delete;
    ScriptedBoxes &operator=(const ScriptedBoxes &) = delete;

    int openBoxes() const { return m_person.openBoxes(); }

    std::vector<SeenBox> shown;

private:
    BoxScript m_answer;
    ScriptedPerson m_person{[this](const SeenBox &box) {
        shown.push_back(box);
        return m_answer ? m_answer(box) : mrNone;
    }};
};
