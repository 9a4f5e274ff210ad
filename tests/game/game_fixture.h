#pragma once

#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "tests/support/records.h"
#include "tests/support/stand_ins.h"
#include "tests/support/test_support.h"
#include "ui/form1.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A real window in a scratch folder, with the clock stopped so that the test delivers every
// tick itself, and a stand-in for the player who answers the boxes.
class GameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("ALSA_CONFIG_PATH", sourcePath("tests/sound/alsa-null.conf").c_str(), 1);
        writeFile("HANGMAN.txt", "1\r\napple\r\n");
        writeFile("dontopen.txt", kUnbeatableTable);
        form = std::make_unique<TForm1>();
        form->Timer1.setEnabled(false);
        form->Csound.setChecked(false);
    }

    void TearDown() override { form.reset(); }

    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            form->Timer1.deliverTick();
    }

    // A click as the player makes it: only on a control that can be seen and is enabled.
    void press(TButton &button)
    {
        ASSERT_TRUE(button.isVisible()) << button.caption();
        ASSERT_TRUE(button.isEnabled()) << button.caption();
        dispatch([&] { button.OnClick(&button); });
    }

    void begin() { press(form->start); }

    TButton &letter(char c) { return *form->letterPad()[c - 'a']; }

    // Clicks a letter and lets the next tick evaluate it.
    void guess(char c)
    {
        press(letter(c));
        tick();
    }

    std::string board() const
    {
        std::string shown;
        for (const TEdit *spot : form->spots())
            shown += spot->text().empty() ? std::string("_") : spot->text();
        return shown;
    }

    std::vector<std::string> boxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto &box : boxes)
            texts.push_back(box.text);
        return texts;
    }

    ScratchDir dir;
    std::unique_ptr<TForm1> form;
    std::vector<SeenBox> boxes;
    std::deque<TModalResult> answers;
    std::function<void(const SeenBox &)> whileOpen;
    ScriptedPerson person{[this](const SeenBox &box) {
        boxes.push_back(box);
        if (whileOpen)
            whileOpen(box);
        if (box.type != mtWarning)
            return mrOk;
        if (answers.empty())
            return mrNo;
        TModalResult answer = answers.front();
        answers.pop_front();
        return answer;
    }};
};
