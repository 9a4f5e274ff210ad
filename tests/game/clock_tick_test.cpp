/*
 * Delivers clock ticks by hand and checks what one tick does to the form: it drops a letter
 * clicked between rounds, counts time while state.playing is set, copies the number boxes into the
 * gauges and reloads the records. The last test also runs ticks inside an open message box, as the
 * real timer does.
 */
#include "tests/game/game_fixture.h"

#include <cstdint>
#include <filesystem>
#include <limits>

namespace {

using ClockTickTest = GameTest;

TEST_F(ClockTickTest, LetterBetweenRoundsIsDiscardedByTheNextTick)
{
    tick();
    form->start.hide(); // the pad lies under Begin; uncover it as the player cannot
    press(form->buta);
    EXPECT_TRUE(form->buta.isEnabled());
    EXPECT_EQ(form->state.guess, "a");
    // With no round running, a tick drops the stored letter, so the round begun below still has 26
    // letters left.
    tick();
    EXPECT_EQ(form->state.guess, "");
    EXPECT_TRUE(form->start.isVisible());
    begin();
    tick();
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->Lleft.text(), "26");
}

TEST_F(ClockTickTest, ClockCountsTenthsWhileARoundRuns)
{
    tick(5);
    EXPECT_EQ(form->time.text(), "0");
    begin();
    for (int t = 1; t <= 20; ++t) {
        tick();
        // Tick 13, for example, shows 1 second with the gauge at 3 tenths.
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
    // The first of the three ticks reaches the maximum, 2147483647, and the other two leave it
    // there. The seconds shown are a tenth of that, rounded down.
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
    // These 20 ticks, 10 in the box and one more after the file is back make 31. nestedTicks stays
    // at 10 because the box opens just once.
    tick(20);
    EXPECT_EQ(nestedTicks, 10);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(person.openBoxes(), 0);
    EXPECT_EQ(form->toptime.text(), "500");
    EXPECT_EQ(form->state.ticks, 31);
}

} // namespace
