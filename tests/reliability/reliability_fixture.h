/*
 * Adds to the game fixture a quick way to win a round on a chosen tick and helpers that turn boxes
 * and colours into plain values for comparison.
 */
#pragma once

#include "tests/game/game_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

class ReliabilityTest : public GameTest
{
protected:
    // Wins a one-letter round on the given tick and lets the next tick show Begin again.
    void winOnTick(int tickOfWin)
    {
        writeFile("HANGMAN.txt", "1\r\na\r\n");
        // Drops a running round without the give-up question, so that the tick can show Begin.
        form->state.playing = false;
        tick();
        begin();
        // For tickOfWin 30 this runs 29 ticks and the guess falls on the thirtieth. The argument
        // must be at least 1.
        tick(tickOfWin - 1);
        guess('a');
        tick();
    }

    std::vector<std::string> redNames() const
    {
        // The order is fixed as time, guesses, run, so tests can compare whole lists.
        std::vector<std::string> red;
        for (const TEdit *name : {&form->toptimename, &form->topGleftName, &form->topWinrowName})
            if (name->color() == clRed)
                red.push_back(name == &form->toptimename ? "time"
                        : name == &form->topGleftName    ? "guesses"
                                                         : "run");
        return red;
    }

    std::vector<std::string> errorReports() const
    {
        std::vector<std::string> texts;
        for (const auto &box : boxes)
            if (box.type == mtError)
                texts.push_back(box.text);
        return texts;
    }

    std::string recordBoxes() const
    {
        std::string shown;
        for (const TEdit *box : {&form->toptime, &form->toptimename, &form->topGleft,
                 &form->topGleftName, &form->topWinrow, &form->topWinrowName})
            shown += box->text() + "|";
        return shown;
    }
};
