/*
 * Plays ten thousand short rounds through the form's handlers and then one very long round,
 * looking for wrong counts, stray error reports, boxes left open and a growing heap. playRound
 * chooses a win, a loss or a give-up from a seeded generator and keeps its own tallies, which the
 * test compares with the form's score at the end. The clock is scripted too, so its readings do
 * not depend on how fast the machine runs.
 */
#include "platform/base/sysutils.h"
#include "tests/reliability/reliability_fixture.h"

#include <algorithm>
#include <malloc.h>
#include <random>
#include <set>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for this and Clang answers through __has_feature. The second question is
// nested because a preprocessor without __has_feature could not parse it on the same line.
#define LETTERGRIM_HEAP_IS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LETTERGRIM_HEAP_IS_SANITIZED 1
#endif
#endif

namespace {

constexpr int kRounds = 10000;
// At ten ticks to a second this is 10,000 seconds, about 2 hours 47 minutes.
constexpr int kLongRoundTicks = 100000;

// Thousands of rounds through the handlers, as a player with a fixed habit would play them.
class SoakTest : public ReliabilityTest
{
protected:
    void SetUp() override
    {
        ReliabilityTest::SetUp();
        writeFile("HANGMAN.txt", "5\r\na\r\nbe\r\nzz\r\nmoo\r\nquiz\r\n");
    }

    // StrToInt throws on text that is not a number, so these lines also check that the labels
    // still hold numbers. A failed ASSERT leaves only this function; the test's loop stops the
    // run.
    void checkSane()
    {
        ASSERT_EQ(person.openBoxes(), 0);
        ASSERT_GE(StrToInt(form->time.text()), 0);
        ASSERT_GE(StrToInt(form->Gleft.text()), 0);
        ASSERT_GE(StrToInt(form->toptime.text()), 0);
        ASSERT_GE(StrToInt(form->topGleft.text()), 0);
        ASSERT_GE(StrToInt(form->topWinrow.text()), 0);
    }

    void playRound(int round)
    {
        begin();
        const std::string word = form->answer.text();
        const std::set<char> letters(word.begin(), word.end());
        std::string wrong;
        for (char c = 'a'; c <= 'z'; ++c)
            if (!letters.count(c))
                wrong += c;
        std::shuffle(wrong.begin(), wrong.end(), random);

        // 0 to 4 is a win, 5 to 7 a loss, 8 and 9 a give-up: five, three and two rounds in ten on
        // average.
        const int kind = static_cast<int>(random() % 10);
        if (kind < 5) {
            // The limit is drawn again on each pass and is never above 3, so a winning round has
            // at most three misses.
            for (int m = 0; m < static_cast<int>(random() % 4); ++m)
                guess(wrong[m]);
            for (char c : letters)
                if (form->state.playing)
                    guess(c);
            ++wins;
        } else if (kind < 8) {
            // The words have at most four different letters, so wrong holds at least 22 and ten
            // misses are always there to take.
            for (int m = 0; m < 10; ++m)
                guess(wrong[m]);
            ++losses;
        } else {
            guess(wrong[0]);
            tick(static_cast<int>(random() % 5));
            answers = {mrYes};
            dispatch([&] { form->Button1Click(&form->Button1); });
            ++giveUps;
        }
        EXPECT_FALSE(form->state.playing) << "round " << round << " " << word;
        tick();
        if (!redNames().empty()) {
            ++records;
            // About half of the records keep the name they have, so both an edited and an
            // untouched name go through the save.
            if (random() % 2)
                for (TEdit *name : {&form->toptimename, &form->topGleftName, &form->topWinrowName})
                    if (name->color() == clRed)
                        name->setText("Player " + std::to_string(round));
        }
        // Records become beatable again now and then, so saves keep happening.
        if (round % 250 == 249) {
            answers = {mrYes};
            dispatch([&] { form->topGleftDblClick(&form->topGleft); });
        }
        checkSane();
        ASSERT_TRUE(errorReports().empty()) << "round " << round << ": " << errorReports().front();
        // The record of boxes shown would itself grow the heap.
        boxes.clear();
    }

    // Each reading of the clock moves it on by one, with no real time involved.
    std::uint32_t hundredths = 0;
    ScriptedClock clock{[this] { return ++hundredths; }};
    // A fixed seed, so a failure at a given round can be met again by running the same build.
    std::mt19937 random{20240611};
    int wins = 0, losses = 0, giveUps = 0, records = 0;
};

TEST_F(SoakTest, TenThousandRoundsThenALongRoundLeaveNoTraceAndNoGrowth)
{
    std::size_t heapAtHalf = 0;
    for (int round = 0; round < kRounds; ++round) {
        playRound(round);
        // An ASSERT inside playRound returns from playRound alone, so the loop has to look for the
        // failure itself.
        if (HasFatalFailure() || HasFailure())
            FAIL() << "at round " << round;
        // Taken halfway, when buffers and caches that fill once have had 5,001 rounds to do so.
        if (round == kRounds / 2)
            heapAtHalf = mallinfo2().uordblks;
    }
    // Give-ups are left out: the form counts a round only when it is won or lost.
    EXPECT_EQ(StrToInt(form->outof.text()), wins + losses);
    EXPECT_EQ(StrToInt(form->score.text()), wins);
    EXPECT_GT(records, 0);
    std::cout << wins << " wins, " << losses << " losses, " << giveUps << " give-ups, " << records
              << " rounds with records\n";
#ifndef LETTERGRIM_HEAP_IS_SANITIZED
    const std::size_t heapAtEnd = mallinfo2().uordblks;
    std::cout << "heap in use: " << heapAtHalf << " bytes at half, " << heapAtEnd
              << " at the end\n";
    // 65,536 bytes over the remaining 4,999 rounds is about 13 bytes a round, so even a small leak
    // in each round goes over it.
    EXPECT_LT(heapAtEnd, heapAtHalf + 64 * 1024)
        << "the heap grew over the last half of the rounds";
#else
    (void)heapAtHalf; // LeakSanitizer watches this build instead
#endif

    // One round left running for almost three hours of play.
    const std::string tableBefore = readFile("dontopen.txt");
    boxes.clear();
    begin();
    for (int t = 1; t <= kLongRoundTicks; ++t) {
        tick();
        if (t % 1000 == 0) {
            // The label shows whole seconds: at t = 1000 it must read "100".
            ASSERT_EQ(form->time.text(), std::to_string(t / 10));
        }
    }
    EXPECT_EQ(form->state.ticks, kLongRoundTicks);
    const std::string word = form->answer.text();
    for (char c : std::set<char>(word.begin(), word.end()))
        guess(c);
    EXPECT_FALSE(form->state.playing);
    EXPECT_EQ(boxTexts().front(), "You won!");
    // Far too slow for the fastest time, and never a negative one.
    EXPECT_NE(form->toptime.text(), std::to_string(kLongRoundTicks));
    checkSane();
    EXPECT_TRUE(errorReports().empty());
}

} // namespace
