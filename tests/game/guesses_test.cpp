/*
 * Follows a clicked letter from the pad to the board. A click stores the letter in state.guess,
 * and the next tick judges it against the word, fills the matching spots and updates the letters
 * and guesses left. Most tests write a list with a single word, so that the round is known, and
 * compare the twelve spots, where '?' is a hidden letter and a blank is an unused spot.
 */
#include "tests/game/game_fixture.h"

#include <string>
#include <vector>

namespace {

using GuessTest = GameTest;

TEST_F(GuessTest, RepeatedLetterShowsInEverySpotAtOnce)
{
    writeFile("HANGMAN.txt", "1\r\nbanana\r\n");
    begin();
    guess('a');
    EXPECT_EQ(board(), "?a?a?a      ");
    // One letter is used up however many spots it fills, and a hit costs no guess.
    EXPECT_EQ(form->Lleft.text(), "25");
    EXPECT_EQ(form->Gleft.text(), "10");
    EXPECT_FALSE(form->buta.isEnabled());
}

TEST_F(GuessTest, OnlyTheLaterOfTwoLettersInOneTickCounts)
{
    begin();
    press(form->butp);
    press(form->butz);
    // 'z' replaced 'p' in state.guess before this tick, so 'p' is not judged although the word
    // holds it. Both buttons are spent, but only one letter is counted.
    tick();
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->Gleft.text(), "9");
    EXPECT_EQ(form->Lleft.text(), "25");
    EXPECT_FALSE(form->butp.isEnabled());
    EXPECT_FALSE(form->butz.isEnabled());
}

TEST_F(GuessTest, LetterBeforeBeginBecomesTheFirstGuess)
{
    form->start.hide();
    press(form->buta);
    form->start.show();
    // No tick may come between the click and Begin, since a tick outside a round would drop the
    // letter.
    begin();
    tick();
    EXPECT_EQ(board(), "a????       ");
    EXPECT_EQ(form->Lleft.text(), "25");
    // The click came before the round, so the button was not disabled, although its letter has
    // been counted.
    EXPECT_TRUE(form->buta.isEnabled());
}

TEST_F(GuessTest, LetterOnlyBeyondTheTwelfthSpotIsAMiss)
{
    writeFile("HANGMAN.txt", "1\r\nabcdefghijklz\r\n");
    begin();
    // 'z' is the thirteenth letter and has no spot to appear in.
    guess('z');
    EXPECT_EQ(form->Gleft.text(), "9");
    EXPECT_TRUE(form->man1.isVisible());
    EXPECT_EQ(board(), "????????????");
}

TEST_F(GuessTest, EmptyWordIsWonByTheFirstGuess)
{
    struct Case
    {
        int ticksInsideTheBox;
        std::string guessesLeftAfter; // a nested tick empties the guess: a hit, else a miss
    };
    for (const Case &c : {Case{0, "9"}, Case{2, "10"}}) {
        SCOPED_TRACE(c.ticksInsideTheBox);
        writeFile("HANGMAN.txt", "1\r\n\r\n");
        boxes.clear();
        // The letter is judged as hit or miss after the win box closes. With no ticks inside, 'e'
        // is not in the empty word and costs a guess, 10 to 9. After a nested tick the guess is
        // empty, which counts as found, and 10 remain.
        whileOpen = [&](const SeenBox &) { tick(c.ticksInsideTheBox); };
        form->state.playing = false;
        tick();
        begin();
        guess('e');
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"You won!"});
        EXPECT_EQ(form->Gleft.text(), c.guessesLeftAfter);
        // The lambda refers to c, which does not outlive the loop.
        whileOpen = nullptr;
    }
}

TEST_F(GuessTest, TextInLettersLeftFailsOnceAndTheGuessWaits)
{
    begin();
    form->Lleft.setText("many");
    press(form->butp);
    tick(5);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"'many' is not a valid integer value."});
    EXPECT_EQ(form->state.guess, "p");
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->time.text(), "0");
    // The clock counts before the conversion fails, so the time goes on while the guess waits.
    EXPECT_EQ(form->state.ticks, 5);

    form->Lleft.setText("20");
    tick();
    EXPECT_EQ(board(), "?pp??       ");
    EXPECT_EQ(form->Lleft.text(), "19");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(GuessTest, MissingCueFileReportsOnce)
{
    writeFile("HANGMAN.txt", "1\r\nab\r\n");
    begin();
    // Ticked only after Begin, so that the missing start cue does not fail first.
    form->Csound.setChecked(true);
    press(form->butz);
    tick(30);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, mtError);
    // The miss itself is counted once; the cue is tried again on every tick.
    EXPECT_EQ(form->Gleft.text(), "9");
    EXPECT_EQ(form->Lleft.text(), "25");
}

TEST_F(GuessTest, TheTwelfthSpotIsRevealedAndNeededToWin)
{
    struct Case
    {
        const char *word;
        const char *guesses;
        std::vector<std::string> boards; // after each guess
        std::size_t winningGuess; // 1-based; 0 for none
    };
    const Case cases[] = {
        {"aaaaaaaaaaab", "ab", {"aaaaaaaaaaa?", "aaaaaaaaaaab"}, 2},
        {"baaaaaaaaaaa", "ab", {"?aaaaaaaaaaa", "baaaaaaaaaaa"}, 2},
        {"abcdefghijkl", "lkjihgfedcba",
            {"???????????l", "??????????kl", "?????????jkl", "????????ijkl", "???????hijkl",
                "??????ghijkl", "?????fghijkl", "????efghijkl", "???defghijkl", "??cdefghijkl",
                "?bcdefghijkl", "abcdefghijkl"},
            12},
        // The thirteenth letter has no spot and is not needed.
        {"aaaaaaaaaaaab", "a", {"aaaaaaaaaaaa"}, 1},
        {"aaaaaaaaaaaba", "ab", {"aaaaaaaaaaa?", "aaaaaaaaaaab"}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        writeFile("HANGMAN.txt", std::string("1\r\n") + c.word + "\r\n");
        // Ends the previous round; the tick then shows Begin again, which begin() needs to be
        // visible.
        form->state.playing = false;
        tick();
        begin();
        boxes.clear();
        for (std::size_t g = 0; c.guesses[g]; ++g) {
            guess(c.guesses[g]);
            EXPECT_EQ(board(), c.boards[g]) << "guess " << g + 1;
            // For a win on guess 2, the first guess expects no box and a running round, the second
            // one box and a finished round.
            EXPECT_EQ(boxes.size(), g + 1 >= c.winningGuess ? 1u : 0u) << "guess " << g + 1;
            EXPECT_EQ(form->state.playing, g + 1 < c.winningGuess) << "guess " << g + 1;
        }
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"You won!"});
        EXPECT_EQ(form->Gleft.text(), "10");
    }
}

} // namespace
