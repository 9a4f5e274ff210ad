#include "platform/base/sysutils.h"
#include "platform/widgets/dialogs.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_support.h"
#include "tests/support/widget_driver.h"

#include <QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class TimerTest : public testing::Test
{
protected:
    TestForm form;
    TTimer timer;
    int ticks = 0;
};

// Runs the event loop until the condition holds; false if it still does not after a bound that
// only a hang exceeds.
bool waitUntil(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 20000); }

} // namespace

TEST_F(TimerTest, TicksArriveInsideABoxItsOwnHandlerOpened)
{
    bool ticksInsideBox = false;
    ScriptedBoxes boxes([&](const SeenBox &) {
        const int before = ticks;
        ticksInsideBox = waitUntil([&] { return ticks >= before + 3; });
        return mrOk;
    });
    timer.OnTimer = [&](TObject *sender) {
        EXPECT_EQ(sender, &timer);
        if (++ticks == 1)
            MessageDlg("You won!", mtInformation);
    };
    timer.create(form, 100);
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.empty() && boxes.openBoxes() == 0; }));
    timer.setEnabled(false);

    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(ticksInsideBox) << "three ticks inside the box";
}

// Ticks held back by a handler that blocks are not made up afterwards: at most one follows at
// once, and the rhythm goes on from there. Every tick after the block is checked; a late tick
// is no fault, only one that comes before its time.
TEST_F(TimerTest, TicksMissedWhileBlockedAreNotMadeUp)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kPeriod = std::chrono::milliseconds(100);
    // A coarse timer may fire up to 5 % early.
    constexpr auto kEarliest = kPeriod * 95 / 100;
    constexpr int kAfter = 8;
    Clock::time_point blockEnd{};
    std::vector<Clock::time_point> after;
    timer.OnTimer = [&](TObject *) {
        if (++ticks == 1) {
            std::this_thread::sleep_for(10 * kPeriod);
            blockEnd = Clock::now();
        } else {
            after.push_back(Clock::now());
        }
    };
    timer.create(form, 100);
    ASSERT_TRUE(waitUntil([&] { return after.size() >= kAfter; }));
    timer.setEnabled(false);

    for (std::size_t k = 1; k < after.size(); ++k) {
        // The k+1-th tick after the block comes no sooner than k periods after it.
        EXPECT_GE(after[k] - blockEnd, static_cast<int>(k) * kEarliest)
            << "tick " << k + 1 << " after the block came "
            << std::chrono::duration_cast<std::chrono::milliseconds>(after[k] - blockEnd).count()
            << " ms after it";
    }
}

TEST_F(TimerTest, DisabledTimerDeliversNothing)
{
    timer.OnTimer = [&](TObject *) { ++ticks; };
    timer.setEnabled(false);
    timer.create(form, 10);
    // A second timer at the same period is the clock: ten of its ticks have passed.
    TTimer witness;
    int witnessed = 0;
    witness.OnTimer = [&](TObject *) { ++witnessed; };
    witness.create(form, 10);
    ASSERT_TRUE(waitUntil([&] { return witnessed >= 10; }));
    EXPECT_EQ(ticks, 0);
    witness.setEnabled(false);
    timer.setEnabled(true);
    EXPECT_TRUE(waitUntil([&] { return ticks > 0; }));
}

TEST_F(TimerTest, ARecurringErrorOpensOneReportAtATime)
{
    std::string failure = "'x' is not a valid integer value";
    bool failing = true;
    bool ticksInsideReport = false;
    ScriptedBoxes boxes([&](const SeenBox &box) {
        const int before = ticks;
        ticksInsideReport = waitUntil([&] { return ticks >= before + 3; });
        EXPECT_EQ(box.depth, 1);
        return mrOk;
    });
    timer.OnTimer = [&](TObject *) {
        ++ticks;
        if (failing)
            throw EConvertError(failure);
    };
    timer.create(form, 100);
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.empty() && boxes.openBoxes() == 0; }));
    timer.setEnabled(false);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, failure + ".");
    EXPECT_TRUE(ticksInsideReport) << "three ticks inside the report";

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
