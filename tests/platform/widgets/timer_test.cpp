#include "platform/base/sysutils.h"
#include "platform/widgets/dialogs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_driver.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

class TimerTest : public testing::Test
{
protected:
    TestForm form;
    TTimer timer;
    int ticks = 0;
};

} // namespace

TEST_F(TimerTest, TicksArriveInsideABoxItsOwnHandlerOpened)
{
    int ticksInsideBox = 0;
    ScriptedBoxes boxes([&](const SeenBox &) {
        const int before = ticks;
        pumpEvents(1000);
        ticksInsideBox = ticks - before;
        return mrOk;
    });
    timer.OnTimer = [&](TObject *sender) {
        EXPECT_EQ(sender, &timer);
        if (++ticks == 1)
            MessageDlg("You won!", mtInformation);
    };
    timer.create(form, 100);
    pumpEvents(300);
    timer.setEnabled(false);

    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_GE(ticksInsideBox, 3);
}

TEST_F(TimerTest, TicksMissedWhileBlockedAreNotMadeUp)
{
    int ticksAfterBlock = -1;
    timer.OnTimer = [&](TObject *) {
        if (++ticks == 1)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    timer.create(form, 100);
    pumpEvents(150);
    ASSERT_GE(ticks, 1);
    const int afterBlock = ticks;
    pumpEvents(50);
    ticksAfterBlock = ticks - afterBlock;
    timer.setEnabled(false);
    EXPECT_LE(ticksAfterBlock, 2);
}

TEST_F(TimerTest, DisabledTimerDeliversNothing)
{
    timer.OnTimer = [&](TObject *) { ++ticks; };
    timer.setEnabled(false);
    timer.create(form, 10);
    pumpEvents(100);
    EXPECT_EQ(ticks, 0);
    timer.setEnabled(true);
    pumpEvents(100);
    EXPECT_GT(ticks, 0);
}

TEST_F(TimerTest, ARecurringErrorOpensOneReportAtATime)
{
    std::string failure = "'x' is not a valid integer value";
    bool failing = true;
    int ticksInsideReport = 0;
    ScriptedBoxes boxes([&](const SeenBox &box) {
        const int before = ticks;
        pumpEvents(600);
        ticksInsideReport = ticks - before;
        EXPECT_EQ(box.depth, 1);
        return mrOk;
    });
    timer.OnTimer = [&](TObject *) {
        ++ticks;
        if (failing)
            throw EConvertError(failure);
    };
    timer.create(form, 100);
    pumpEvents(300);
    timer.setEnabled(false);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, failure + ".");
    EXPECT_GE(ticksInsideReport, 3);

    // The same failure stays silent until a tick runs clean ...
    timer.deliverTick();
    EXPECT_EQ(boxes.shown.size(), 1u);
    failing = false;
    timer.deliverTick();
    failing = true;
    timer.deliverTick();
    EXPECT_EQ(boxes.shown.size(), 2u);

    // ... and a different failure is news.
    failure = "File not found";
    timer.deliverTick();
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].text, "File not found.");
}

// A different failure raised under an open report waits for it, even one that never recurs.
TEST_F(TimerTest, NoSecondReportOpensOverTheFirst)
{
    std::string failure = "'x' is not a valid integer value";
    bool failing = true;
    ScriptedBoxes boxes([&](const SeenBox &box) {
        if (boxes.shown.size() == 1) {
            failing = false;
            timer.deliverTick();
            failing = true;
            failure = "File not found";
            timer.deliverTick();
            timer.deliverTick();
            failure = "'x' is not a valid integer value";
            timer.deliverTick();
            failing = false;
            timer.deliverTick();
        }
        EXPECT_EQ(box.depth, 1) << box.text;
        return mrOk;
    });
    timer.OnTimer = [&](TObject *) {
        if (failing)
            throw EConvertError(failure);
    };
    timer.setEnabled(false);
    timer.create(form, 100);
    timer.deliverTick();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "'x' is not a valid integer value.");
    EXPECT_EQ(boxes.shown[1].text, "File not found.");
    EXPECT_EQ(boxes.openBoxes(), 0);
}

// A save and the tick under its report that fail alike: one box, and the ticks after it too
// stay silent while the failure lasts.
TEST_F(TimerTest, AFailureShownForAClickIsNotShownAgainForATick)
{
    bool failing = true;
    ScriptedBoxes boxes([&](const SeenBox &) {
        timer.deliverTick();
        return mrOk;
    });
    timer.OnTimer = [&](TObject *) {
        if (failing)
            throw EInOutError(IoCode::FileNotFound);
    };
    timer.setEnabled(false);
    timer.create(form, 100);
    TButton button;
    button.create(form, 10, 10, 80, 30, "Begin");
    button.OnClick = [](TObject *) { throw EInOutError(IoCode::FileNotFound); };
    click(button);
    timer.deliverTick();
    timer.deliverTick();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "File not found.");

    failing = false;
    timer.deliverTick();
    failing = true;
    timer.deliverTick();
    EXPECT_EQ(boxes.shown.size(), 2u) << "told again once it had gone away";
}

TEST_F(TimerTest, ErrorsOfClicksAreAlwaysShown)
{
    ScriptedBoxes boxes([](const SeenBox &) { return mrOk; });
    TButton button;
    button.create(form, 10, 10, 80, 30, "Begin");
    button.OnClick = [](TObject *) { throw EInOutError(IoCode::FileNotFound); };
    click(button);
    click(button);
    EXPECT_EQ(boxes.shown.size(), 2u);
}
