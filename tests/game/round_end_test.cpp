/*
 * Plays hangman rounds to their end and checks the form a win, a loss or giving up leaves behind.
 * The fixture's whileOpen callback runs while a message box is up, so a test can look at the form
 * in the middle of a guess or button press, and answers supplies what the give-up box returns. The
 * word comes from HANGMAN.txt, so a test that needs its own word writes that list before begin().
 */
#include "tests/game/game_fixture.h"

#include <QWidget>
#include <string>
#include <vector>

namespace {

using RoundEndTest = GameTest;

TEST_F(RoundEndTest, WinningRound)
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
    // A tick has run inside the box and score still reads 0: the point is added only after the box
    // closes, while Winrow has already gone from 4 to 5.
    EXPECT_EQ(scoreInsideTheBox, "0");
    EXPECT_EQ(form->score.text(), "1");
    EXPECT_EQ(form->outof.text(), "1");
    EXPECT_EQ(form->Lleft.text(), "23");
    EXPECT_TRUE(form->start.isVisible());
}

TEST_F(RoundEndTest, LosingRoundShowsEveryStageAndNamesTheWord)
{
    writeFile("HANGMAN.txt", "1\r\nApple\r\n");
    form->Winrow.setText("3");
    form->score.setText("2");
    form->outof.setText("2");
    begin();
    // Found by name rather than through the form's list of stages, whose order is under test.
    const auto stageShown = [this](int s) {
        const auto *stage = form->widget()->findChild<QWidget *>(QStringLiteral("man%1").arg(s));
        // isHidden reads the widget's own flag, so the result does not depend on whether its
        // parent is on screen.
        return stage && !stage->isHidden();
    };
    // None of these nine letters is in apple, so Gleft falls from 10 to 1 with no box; the m after
    // the loop is the tenth miss.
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

TEST_F(RoundEndTest, GiveUp)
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
        // Hidden by hand, so that outside a round too the button can only be visible again because
        // of the give-up.
        form->start.hide();
        boxes.clear();
        answers = {c.answer};
        press(form->Button1);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Are you sure you want to give up?"});
        EXPECT_EQ(boxes[0].type, mtWarning);
        EXPECT_EQ(form->start.isVisible(), c.givesUp);
        EXPECT_EQ(form->state.playing, c.inRound && !c.givesUp);
        // The z took Gleft to 9; giving up puts back 10, a refusal leaves the 9.
        EXPECT_EQ(form->Gleft.text(), c.givesUp ? "10" : c.inRound ? "9" : "10");
        EXPECT_EQ(form->Winrow.text(), "2");
        EXPECT_EQ(form->outof.text(), "4");
        if (c.inRound) {
            EXPECT_TRUE(form->man1.isVisible());
        }
    }
}

TEST_F(RoundEndTest, GiveUpBoxLetsTheRoundRunOn)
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

TEST_F(RoundEndTest, TheHangedFigureShowsWhileTheLossIsTold)
{
    writeFile("HANGMAN.txt", "1\r\npear\r\n");
    begin();
    // The count is taken from this text, so the next miss is the last.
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
    // Without this, a box that never opened would skip the checks in the callback unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_TRUE(form->man10.isVisible());
}

} // namespace
