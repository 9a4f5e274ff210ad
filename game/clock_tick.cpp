/*
 * Drives the game from one timer: each tick refreshes the gauges, advances the clock and reloads
 * the records, and only then judges the guess a click left in state.guess.
 */
#include "game/counters.h"
#include "ui/form1.h"

#include <limits>

void TForm1::Timer1Timer(TObject *)
{
    percent.setMaxValue(readCounter(outof));
    percent.setProgress(readCounter(score));
    ManCount.setProgress(readCounter(Gleft));
    percent.setBackColor(outof.text() == score.text() ? clYellow : clWindow);
    if (state.playing) {
        // Saturates instead of wrapping, so the clock never runs backwards.
        if (state.ticks < std::numeric_limits<std::int32_t>::max())
            ++state.ticks;
        // 47 ticks show as 4 in the box and 7 on the gauge.
        writeCounter(time, state.ticks / 10);
        TimeCount.setProgress(state.ticks % 10);
        start.hide();
        reloadHighScores();
    } else {
        start.show();
    }
    if (!state.guess.empty() && state.playing)
        evaluateGuess();
    // Cleared between rounds as well, so an early click does not wait for the next round.
    state.guess.clear();
}
