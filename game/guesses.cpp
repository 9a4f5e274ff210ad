/*
 * A click only stores its letter in state.guess; the next timer tick calls evaluateGuess to judge
 * it. That uncovers the matching boxes, looks for a win on the board itself, then treats the guess
 * as a hit or as a miss that costs one of Gleft. A message box opened on the way can let a nested
 * tick empty state.guess, so it is read afresh after a win.
 */
#include "game/counters.h"
#include "sound/cues.h"
#include "ui/form1.h"

#include <algorithm>
#include <exception>

namespace {

// Once a guess has been counted it is spent: if a later step fails, the next tick must not
// count it again.
class SpendOnFailure
{
public:
    explicit SpendOnFailure(std::string &guess)
        : m_guess(guess)
    {
    }
    ~SpendOnFailure()
    {
        // True only while an exception raised after construction unwinds the scope; one already in
        // flight by then is counted in m_pending.
        if (std::uncaught_exceptions() > m_pending)
            m_guess.clear();
    }

private:
    std::string &m_guess;
    int m_pending = std::uncaught_exceptions();
};

} // namespace

void TForm1::takeGuess(TButton &button, char letter)
{
    // A second click before the next tick replaces the first letter, so only the later one is
    // judged.
    state.guess.assign(1, letter);
    if (state.playing)
        button.setEnabled(false);
}

void TForm1::butaClick(TObject *) { takeGuess(buta, 'a'); }
void TForm1::butbClick(TObject *) { takeGuess(butb, 'b'); }
void TForm1::butcClick(TObject *) { takeGuess(butc, 'c'); }
void TForm1::butdClick(TObject *) { takeGuess(butd, 'd'); }
void TForm1::buteClick(TObject *) { takeGuess(bute, 'e'); }
void TForm1::butfClick(TObject *) { takeGuess(butf, 'f'); }
void TForm1::butgClick(TObject *) { takeGuess(butg, 'g'); }
void TForm1::buthClick(TObject *) { takeGuess(buth, 'h'); }
void TForm1::butiClick(TObject *) { takeGuess(buti, 'i'); }
void TForm1::butjClick(TObject *) { takeGuess(butj, 'j'); }
void TForm1::butkClick(TObject *) { takeGuess(butk, 'k'); }
void TForm1::butlClick(TObject *) { takeGuess(butl, 'l'); }
void TForm1::butmClick(TObject *) { takeGuess(butm, 'm'); }
void TForm1::butnClick(TObject *) { takeGuess(butn, 'n'); }
void TForm1::butoClick(TObject *) { takeGuess(buto, 'o'); }
void TForm1::butpClick(TObject *) { takeGuess(butp, 'p'); }
void TForm1::butqClick(TObject *) { takeGuess(butq, 'q'); }
void TForm1::butrClick(TObject *) { takeGuess(butr, 'r'); }
void TForm1::butsClick(TObject *) { takeGuess(buts, 's'); }
void TForm1::buttClick(TObject *) { takeGuess(butt, 't'); }
void TForm1::butuClick(TObject *) { takeGuess(butu, 'u'); }
void TForm1::butvClick(TObject *) { takeGuess(butv, 'v'); }
void TForm1::butwClick(TObject *) { takeGuess(butw, 'w'); }
void TForm1::butxClick(TObject *) { takeGuess(butx, 'x'); }
void TForm1::butyClick(TObject *) { takeGuess(buty, 'y'); }
void TForm1::butzClick(TObject *) { takeGuess(butz, 'z'); }

void TForm1::evaluateGuess()
{
    // Counted down before the guard exists: if Lleft holds no number, this throws with nothing
    // counted yet, and the guess stays for the next tick.
    writeCounter(Lleft, plus(readCounter(Lleft), -1));
    SpendOnFailure spent(state.guess);
    // Only 12 letters have a box, so a longer word is played on its first 12.
    const std::size_t onBoard = std::min<std::size_t>(12, state.word.size());
    const auto guessedAt = [this](std::size_t i) {
        return state.guess.size() == 1 && state.word[i] == state.guess[0];
    };
    auto board = spots();
    bool inWord = false;
    for (std::size_t i = 0; i < onBoard; ++i) {
        if (guessedAt(i)) {
            board[i]->setText(state.guess);
            inWord = true;
        }
    }
    // Unused boxes hold a blank, so a five-letter word is won once its five question marks are
    // gone.
    const bool won =
        std::none_of(board.begin(), board.end(), [](TEdit *spot) { return spot->text() == "?"; });
    if (won) {
        // Told before the boxes of the win, which empty the guess.
        announceGuess(inWord);
        winRound();
    }

    // A box of the win may have let a nested tick empty the guess; that counts as a hit.
    bool hit = state.guess.empty();
    for (std::size_t i = 0; i < onBoard && !hit; ++i)
        hit = guessedAt(i);
    if (hit) {
        if (!won)
            announceGuess(true);
        if (Csound.isChecked())
            dplayer(kCueHit);
        return;
    }

    writeCounter(Gleft, plus(readCounter(Gleft), -1));
    if (!won)
        announceGuess(false);
    if (Csound.isChecked())
        dplayer(kCueMiss);
    // Decided on the box's text: 10 or a negative count matches neither branch and leaves the
    // drawing as it is.
    const std::string left = Gleft.text();
    if (left == "0") {
        loseRound();
    } else if (left.size() == 1 && left[0] >= '1' && left[0] <= '9') {
        // Gleft 9 gives stage 1 at index 0, and Gleft 1 gives stage 9; the tenth is left to
        // loseRound.
        const int stage = 10 - (left[0] - '0');
        stages()[stage - 1]->show();
        if (left == "1" && Csound.isChecked())
            dplayer(kCueLastGuess);
    }
}
