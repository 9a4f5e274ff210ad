#include "tests/game/game_fixture.h"

#include <QWidget>

namespace {

using ClockTickTest = GameTest;

TEST_F(ClockTickTest, RepeatedLetterShowsInEverySpotAtOnce)
{
    writeFile("HANGMAN.txt", "1\r\nbanana\r\n");
    begin();
    guess('a');
    EXPECT_EQ(board(), "?a?a?a      ");
    EXPECT_EQ(form->Lleft.text(), "25");
    EXPECT_EQ(form->Gleft.text(), "10");
    EXPECT_FALSE(form->buta.isEnabled());
}

TEST_F(ClockTickTest, OnlyTheLaterOfTwoLettersInOneTickCounts)
{
    begin();
    press(form->butp);
    press(form->butz);
    tick();
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->Gleft.text(), "9");
    EXPECT_EQ(form->Lleft.text(), "25");
    EXPECT_FALSE(form->butp.isEnabled());
    EXPECT_FALSE(form->butz.isEnabled());
}

TEST_F(ClockTickTest, LetterBetweenRoundsIsDiscardedByTheNextTick)
{
    tick();
    form->start.hide(); // the pad lies under Begin; uncover it as the player cannot
    press(form->buta);
    EXPECT_TRUE(form->buta.isEnabled());
    EXPECT_EQ(form->state.guess, "a");
    tick();
    EXPECT_EQ(form->state.guess, "");
    EXPECT_TRUE(form->start.isVisible());
    begin();
    tick();
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->Lleft.text(), "26");
}

TEST_F(ClockTickTest, LetterBeforeBeginBecomesTheFirstGuess)
{
    form->start.hide();
    press(form->buta);
    form->start.show();
    begin();
    tick();
    EXPECT_EQ(board(), "a????       ");
    EXPECT_EQ(form->Lleft.text(), "25");
    EXPECT_TRUE(form->buta.isEnabled());
}

TEST_F(ClockTickTest, LetterOnlyBeyondTheTwelfthSpotIsAMiss)
{
    writeFile("HANGMAN.txt", "1\r\nabcdefghijklz\r\n");
    begin();
    guess('z');
    EXPECT_EQ(form->Gleft.text(), "9");
    EXPECT_TRUE(form->man1.isVisible());
    EXPECT_EQ(board(), "????????????");
}

TEST_F(ClockTickTest, EmptyWordIsWonByTheFirstGuess)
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
        whileOpen = [&](const SeenBox &) { tick(c.ticksInsideTheBox); };
        form->state.playing = false;
        tick();
        begin();
        guess('e');
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"You won!"});
        EXPECT_EQ(form->Gleft.text(), c.guessesLeftAfter);
        whileOpen = nullptr;
    }
}

TEST_F(ClockTickTest, WinningRound)
{
    writeFile("HANGMAN.txt", "1\r\npea\r\n");
    form->Winrow.setText("4");
    begin();
    guess('p');
    guess('e');
    std::string scoreInsideTheBox;
    whileOpen = [&](const SeenBox &box) {
        if (box.text != "You won!")
            return;
        EXPECT_FALSE(form->state.playing);
        EXPECT_EQ(form->Winrow.text(), "5");
        tick();
        scoreInsideTheBox = form->score.text();
        EXPECT_TRUE(form->start.isVisible());
    };
    guess('a');
    EXPECT_EQ(board(), "pea         ");
    EXPECT_EQ(boxTexts().front(), "You won!");
    EXPECT_EQ(scoreInsideTheBox, "0");
    EXPECT_EQ(form->score.text(), "1");
    EXPECT_EQ(form->outof.text(), "1");
    EXPECT_EQ(form->Lleft.text(), "23");
    EXPECT_TRUE(form->start.isVisible());
}

TEST_F(ClockTickTest, LosingRoundShowsEveryStageAndNamesTheWord)
{
    writeFile("HANGMAN.txt", "1\r\nApple\r\n");
    form->Winrow.setText("3");
    form->score.setText("2");
    form->outof.setText("2");
    begin();
    // Found by name rather than through the form's list of stages, whose order is under test.
    const auto stageShown = [this](int s) {
        const auto *stage = form->widget()->findChild<QWidget *>(QStringLiteral("man%1").arg(s));
        return stage && !stage->isHidden();
    };
    const char misses[] = "bcdfghijk";
    for (int k = 1; k <= 9; ++k) {
        guess(misses[k - 1]);
        EXPECT_EQ(form->Gleft.text(), std::to_string(10 - k));
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(stageShown(s), s <= k) << "stage " << s << " after " << k;
    }
    EXPECT_TRUE(boxes.empty());
    guess('m');
    EXPECT_TRUE(form->man10.isVisible());
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"You lost! The word was apple"});
    EXPECT_FALSE(form->state.playing);
    EXPECT_EQ(form->Winrow.text(), "0");
    EXPECT_EQ(form->outof.text(), "3");
    EXPECT_EQ(form->score.text(), "2");
    EXPECT_TRUE(form->start.isVisible());
}

TEST_F(ClockTickTest, ClockCountsTenthsWhileARoundRuns)
{
    tick(5);
    EXPECT_EQ(form->time.text(), "0");
    begin();
    for (int t = 1; t <= 20; ++t) {
        tick();
        EXPECT_EQ(form->time.text(), std::to_string(t / 10)) << t;
        EXPECT_EQ(form->TimeCount.progress(), t % 10) << t;
    }
    form->state.playing = false;
    tick(5);
    EXPECT_EQ(form->time.text(), "2");
    EXPECT_EQ(form->state.ticks, 20);
}

TEST_F(ClockTickTest, LongRoundNeverWrapsTheClock)
{
    begin();
    tick(40000);
    EXPECT_EQ(form->state.ticks, 40000);
    EXPECT_EQ(form->time.text(), "4000");
    form->state.ticks = std::numeric_limits<std::int32_t>::max() - 1;
    tick(3);
    EXPECT_EQ(form->state.ticks, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(form->time.text(), "214748364");
}

TEST_F(ClockTickTest, GaugesFollowTheBoxes)
{
    tick();
    EXPECT_EQ(form->percent.maxValue(), 0);
    EXPECT_EQ(form->percent.progress(), 0);
    EXPECT_EQ(form->percent.backColor(), clYellow);
    form->score.setText("2");
    form->outof.setText("3");
    form->Gleft.setText("7");
    tick();
    EXPECT_EQ(form->percent.maxValue(), 3);
    EXPECT_EQ(form->percent.progress(), 2);
    EXPECT_EQ(form->percent.percentDone(), 66);
    EXPECT_EQ(form->percent.backColor(), clWindow);
    EXPECT_EQ(form->ManCount.progress(), 7);
}

TEST_F(ClockTickTest, GiveUp)
{
    struct Case
    {
        bool inRound;
        TModalResult answer;
        bool givesUp;
    };
    for (const Case &c : {Case{true, mrYes, true}, Case{true, mrNo, false},
             Case{true, mrNone, false}, Case{false, mrYes, true}}) {
        SCOPED_TRACE(std::to_string(c.inRound) + " " + std::to_string(c.answer));
        form->state.playing = false;
        tick();
        if (c.inRound) {
            begin();
            guess('z');
        }
        form->Winrow.setText("2");
        form->outof.setText("4");
        form->start.hide();
        boxes.clear();
        answers = {c.answer};
        press(form->Button1);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Are you sure you want to give up?"});
        EXPECT_EQ(boxes[0].type, mtWarning);
        EXPECT_EQ(form->start.isVisible(), c.givesUp);
        EXPECT_EQ(form->state.playing, c.inRound && !c.givesUp);
        EXPECT_EQ(form->Gleft.text(), c.givesUp ? "10" : c.inRound ? "9" : "10");
        EXPECT_EQ(form->Winrow.text(), "2");
        EXPECT_EQ(form->outof.text(), "4");
        if (c.inRound) {
            EXPECT_TRUE(form->man1.isVisible());
        }
    }
}

TEST_F(ClockTickTest, GiveUpBoxLetsTheRoundRunOn)
{
    begin();
    press(form->butp);
    whileOpen = [&](const SeenBox &) { tick(12); };
    answers = {mrNo};
    press(form->Button1);
    EXPECT_EQ(form->time.text(), "1");
    EXPECT_EQ(board(), "?pp??       ");
    EXPECT_TRUE(form->state.playing);
}

TEST_F(ClockTickTest, TextInLettersLeftFailsOnceAndTheGuessWaits)
{
    begin();
    form->Lleft.setText("many");
    press(form->butp);
    tick(5);
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"'many' is not a valid integer value."});
    EXPECT_EQ(form->state.guess, "p");
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->time.text(), "0");
    EXPECT_EQ(form->state.ticks, 5);

    form->Lleft.setText("20");
    tick();
    EXPECT_EQ(board(), "?pp??       ");
    EXPECT_EQ(form->Lleft.text(), "19");
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ClockTickTest, MissingRecordsFileReportsOnceWhileTicksRunInsideTheReport)
{
    begin();
    std::filesystem::remove("dontopen.txt");
    int nestedTicks = 0;
    whileOpen = [&](const SeenBox &) {
        tick(10);
        nestedTicks += 10;
        writeFile("dontopen.txt", kDefaultTable);
        tick();
    };
    tick(20);
    EXPECT_EQ(nestedTicks, 10);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(person.openBoxes(), 0);
    EXPECT_EQ(form->toptime.text(), "500");
    EXPECT_EQ(form->state.ticks, 31);
}

TEST_F(ClockTickTest, MissingCueFileReportsOnce)
{
    writeFile("HANGMAN.txt", "1\r\nab\r\n");
    begin();
    form->Csound.setChecked(true);
    press(form->butz);
    tick(30);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, mtError);
    // The miss itself is counted once; the cue is tried again on every tick.
    EXPECT_EQ(form->Gleft.text(), "9");
    EXPECT_EQ(form->Lleft.text(), "25");
}

TEST_F(ClockTickTest, TheTwelfthSpotIsRevealedAndNeededToWin)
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
        form->state.playing = false;
        tick();
        begin();
        boxes.clear();
        for (std::size_t g = 0; c.guesses[g]; ++g) {
            guess(c.guesses[g]);
            EXPECT_EQ(board(), c.boards[g]) << "guess " << g + 1;
            EXPECT_EQ(boxes.size(), g + 1 >= c.winningGuess ? 1u : 0u) << "guess " << g + 1;
            EXPECT_EQ(form->state.playing, g + 1 < c.winningGuess) << "guess " << g + 1;
        }
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"You won!"});
        EXPECT_EQ(form->Gleft.text(), "10");
    }
}

TEST_F(ClockTickTest, TheHangedFigureShowsWhileTheLossIsTold)
{
    writeFile("HANGMAN.txt", "1\r\npear\r\n");
    begin();
    form->Gleft.setText("1");
    bool seen = false;
    whileOpen = [&](const SeenBox &box) {
        seen = true;
        EXPECT_EQ(box.text, "You lost! The word was pear");
        EXPECT_TRUE(form->man10.isVisible());
        // Ticks inside the box leave the figure up.
        tick(3);
        EXPECT_TRUE(form->man10.isVisible());
    };
    guess('z');
    EXPECT_TRUE(seen);
    EXPECT_TRUE(form->man10.isVisible());
}

} // namespace
