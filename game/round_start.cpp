/*
 * Starts a round: resets the counters and the drawing, saves names typed for earlier records, then
 * draws a word from HANGMAN.txt, whose first line is the number of words and whose next lines hold
 * one each.
 */
#include "platform/base/charset.h"
#include "platform/base/sysutils.h"
#include "sound/cues.h"
#include "ui/form1.h"

void TForm1::startClick(TObject *)
{
    Lleft.setText("26");
    start.hide();
    state.playing = true;
    time.setText("0");
    state.ticks = 0;
    Gleft.setText("10");
    if (Csound.isChecked())
        dplayer(kCueStart);
    for (TImage *stage : stages())
        stage->hide();
    for (TButton *letter : letterPad())
        letter->setEnabled(true);
    savePendingNames();
    Randomize();

    state.wordFile.assign("HANGMAN.txt");
    state.wordFile.reset();
    state.word = state.wordFile.readLine();
    state.wordCount = static_cast<std::int16_t>(StrToInt(state.word));
    // A count below 1 draws nothing, so the round takes the first word.
    const std::int32_t drawn = state.wordCount >= 1 ? Random(state.wordCount) + 1 : 1;
    // Each read replaces the last, so with drawn at 3 the third word stays in state.word.
    for (std::int32_t line = 1; line <= drawn; ++line)
        state.word = state.wordFile.readLine();
    state.wordFile.close();

    // The letter buttons give 'a' to 'z' and evaluateGuess compares exactly, so a capital left in
    // the word would never match.
    AnsiLowerBuff(state.word);
    answer.setText(state.word);
    state.wordLen = static_cast<std::int16_t>(state.word.size());
    auto board = spots();
    for (int i = 0; i < 12; ++i)
        board[i]->setText(i < state.wordLen ? "?" : " ");
    announceRound();
}
