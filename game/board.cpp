/*
 * Lines up the form's controls in a fixed order, as pointers to members the form still owns, so
 * that the round, guess and record code can reach them by index.
 */
#include "sound/cues.h"
#include "ui/form1.h"

std::array<TEdit *, 12> TForm1::spots()
{
    return {&spot1, &spot2, &spot3, &spot4, &spot5, &spot6, &spot7, &spot8, &spot9, &spot10,
        &spot11, &spot12};
}

std::array<TButton *, 26> TForm1::letterPad()
{
    std::array<TButton *, 26> pad{};
    for (std::size_t i = 0; i < pad.size(); ++i)
        pad[i] = &(this->*kLetterKeys[i].button);
    return pad;
}

std::array<TImage *, 10> TForm1::stages()
{
    return {&man1, &man2, &man3, &man4, &man5, &man6, &man7, &man8, &man9, &man10};
}

std::array<Record, 3> TForm1::records()
{
    return {{{&Edit23, &toptime, &toptimename, kCueRecordCheer, "fastest time", "Top time",
                 " tenths of a second", "fastest time, in tenths of a second"},
        {&Edit26, &topGleft, &topGleftName, kCueGuessesRecord, "highest guesses left",
            "Top guesses left", "", "most guesses left at a win"},
        {&Edit5, &topWinrow, &topWinrowName, kCueRecordCheer, "most wins in a row",
            "Top wins in a row", "", "most wins in a row"}}};
}
