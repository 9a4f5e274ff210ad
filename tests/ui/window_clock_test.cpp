#include "tests/support/records.h"
#include "tests/ui/window_fixture.h"

#include <QTest>
#include <chrono>

namespace {

using WindowClockTest = WindowTest;

// The window's own clock, on the real timer: a round's tenth of a second is one tick. Ticks may
// come late on a loaded machine but never early (a coarse timer fires at most 5 % early), so
// only the lower bound is checked.
TEST_F(WindowClockTest, TheClockTicksEveryTenthOfASecond)
{
    using namespace std::chrono_literals;
    writeFile("HANGMAN.txt", "1\r\npear\r\n");
    writeFile("dontopen.txt", kUnbeatableTable);
    form->Csound.setChecked(false);
    form->startClick(&form->start);
    form->Timer1.setEnabled(true);
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->state.ticks >= 10; }, 20000));
    const auto elapsed = std::chrono::steady_clock::now() - begun;
    // The first tick may come at once; the nine after it each take a tenth.
    EXPECT_GE(elapsed, 9 * 95ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms";
    EXPECT_EQ(form->time.text(), "1");
}

} // namespace
