/*
 * Closes a round as won, lost or given up. Each way clears state.playing, which stops the clock
 * and the judging of guesses. A win or a loss does so before its message box, since ticks can run
 * while that is open.
 */
#include "game/counters.h"
#include "platform/widgets/dialogs.h"
#include "sound/cues.h"
#include "ui/form1.h"

void TForm1::winRound()
{
    state.playing = false;
    writeCounter(Winrow, plus(readCounter(Winrow), 1));
    // Reported without ending the win, whose records would otherwise go unchecked.
    if (Csound.isChecked())
        dispatch([&] { dplayer(kCueWin); });
    MessageDlg("You won!", mtInformation);
    writeCounter(score, plus(readCounter(score), 1));
    writeCounter(outof, plus(readCounter(outof), 1));
    // Comes after Winrow has gone up, as the run record is checked against the new count.
    checkRecords();
    announceWin();
}

void TForm1::loseRound()
{
    man10.show();
    state.playing = false;
    Winrow.setText("0");
    if (Csound.isChecked())
        dplayer(kCueLoss);
    MessageDlg("You lost! The word was " + state.word, mtInformation);
    writeCounter(outof, plus(readCounter(outof), 1));
    start.show();
    announceLoss();
}

void TForm1::Button1Click(TObject *)
{
    if (MessageDlg("Are you sure you want to give up?", mtWarning) != mrYes)
        return;
    // A round given up leaves score, outof and Winrow alone.
    Gleft.setText("10");
    start.show();
    state.playing = false;
    announceGiveUp();
}
