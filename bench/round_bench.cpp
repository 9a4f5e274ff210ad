// Begin's draw and the clock's tick, on a real window that is never shown.

#include "bench/alloc_count.h"
#include "bench/bench_support.h"
#include "platform/base/sysutils.h"
#include "tests/support/stand_ins.h"
#include "ui/form1.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace {

// The folder of a list of `words` words, made once.
std::filesystem::path listFolder(int words)
{
    static std::map<int, std::filesystem::path> made;
    auto found = made.find(words);
    if (found == made.end()) {
        const auto folder = enterFolder("begin-" + std::to_string(words));
        writeFile(folder / "HANGMAN.txt", wordList(words));
        copySourceFile("data/dontopen.txt", folder);
        found = made.emplace(words, folder).first;
    }
    std::filesystem::current_path(found->second);
    return found->second;
}

// The list's count keeps its low 16 bits, as Begin reads it.
std::int32_t honouredCount(int words) { return static_cast<std::int16_t>(words); }

// Begin as the player presses it: a new seed from the clock and a draw anywhere in the list.
void BM_Begin(benchmark::State &state)
{
    const int words = static_cast<int>(state.range(0));
    TForm1 &form = benchForm();
    listFolder(words);
    for (auto _ : state)
        form.startClick(nullptr);
    state.counters["count_used"] = honouredCount(words);
}
BENCHMARK(BM_Begin)->Arg(1000)->Arg(32767)->Arg(100000)->Arg(1000000)->Unit(
    benchmark::kMicrosecond);

// A seed whose draw lands on one of the last lines the count lets Begin reach.
std::uint32_t seedDrawingNearEnd(std::int32_t count)
{
    for (std::uint32_t seed = 0; seed < 8'640'000; ++seed) {
        RandSeed(seed);
        if (Random(count) + 1 >= count - count / 200)
            return seed;
    }
    throw std::runtime_error("no seed draws near the end");
}

// Begin whose draw reads the list all the way to the last lines it may reach.
void BM_BeginDrawNearEnd(benchmark::State &state)
{
    const int words = static_cast<int>(state.range(0));
    const std::int32_t count = honouredCount(words);
    if (count < 1) {
        state.SkipWithError("the count read from this list announces no word");
        return;
    }
    TForm1 &form = benchForm();
    listFolder(words);
    const std::uint32_t seed = seedDrawingNearEnd(count);
    {
        ScriptedClock clock([seed] { return seed; });
        for (auto _ : state)
            form.startClick(nullptr);
    }
    RandSeed(seed);
    state.counters["count_used"] = count;
    state.counters["line_drawn"] = Random(count) + 1;
}
BENCHMARK(BM_BeginDrawNearEnd)->Arg(1000)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Begin on the list that ships with the game.
void BM_BeginShippedList(benchmark::State &state)
{
    TForm1 &form = benchForm();
    const auto folder = enterFolder("begin-shipped");
    copySourceFile("data/HANGMAN.txt", folder);
    copySourceFile("data/dontopen.txt", folder);
    for (auto _ : state)
        form.startClick(nullptr);
}
BENCHMARK(BM_BeginShippedList)->Unit(benchmark::kMicrosecond);

struct TickCounts
{
    std::uint64_t total = 0;
    std::uint64_t steadyMost = 0; // on ticks that change no box's text
    std::uint64_t steadyTicks = 0;
};

void reportTicks(benchmark::State &state, const TickCounts &counts)
{
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(counts.total), benchmark::Counter::kAvgIterations);
    state.counters["allocs_unchanged_max"] = static_cast<double>(counts.steadyMost);
    state.counters["unchanged_ticks"] = static_cast<double>(counts.steadyTicks);
}

// One tick of a running round with no guess pending: gauges, clock, records reload.
void BM_TickRunningRound(benchmark::State &state)
{
    TForm1 &form = benchForm();
    const auto folder = enterFolder("tick");
    copySourceFile("data/HANGMAN.txt", folder);
    copySourceFile("data/dontopen.txt", folder);
    form.startClick(nullptr);
    form.Timer1Timer(nullptr); // the first tick fills the record boxes
    TickCounts counts;
    for (auto _ : state) {
        const std::string shownTime = form.time.text();
        const std::uint64_t before = heapAllocations();
        form.Timer1Timer(nullptr);
        const std::uint64_t made = heapAllocations() - before;
        counts.total += made;
        // The clock's box changes once a second; on the other nine ticks nothing is rewritten.
        if (form.state.ticks % 10 != 0) {
            counts.steadyMost = std::max(counts.steadyMost, made);
            ++counts.steadyTicks;
        }
        benchmark::DoNotOptimize(shownTime.data());
    }
    if (!form.state.playing)
        state.SkipWithError("the round ended during the benchmark");
    reportTicks(state, counts);
}
BENCHMARK(BM_TickRunningRound);

// One tick between rounds: the gauges only.
void BM_TickBetweenRounds(benchmark::State &state)
{
    TForm1 &form = benchForm();
    const auto folder = enterFolder("tick");
    copySourceFile("data/HANGMAN.txt", folder);
    copySourceFile("data/dontopen.txt", folder);
    form.startClick(nullptr);
    form.state.playing = false;
    form.Timer1Timer(nullptr);
    TickCounts counts;
    for (auto _ : state) {
        const std::uint64_t before = heapAllocations();
        form.Timer1Timer(nullptr);
        const std::uint64_t made = heapAllocations() - before;
        counts.total += made;
        counts.steadyMost = std::max(counts.steadyMost, made);
        ++counts.steadyTicks;
    }
    reportTicks(state, counts);
}
BENCHMARK(BM_TickBetweenRounds);

} // namespace
