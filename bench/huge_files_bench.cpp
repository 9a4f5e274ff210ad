// Files far larger than any list or table: a long line must cost no more than reading its
// bytes, and a hole of a sparse file nothing at all.

#include "bench/bench_support.h"
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"
#include "tests/support/special_files.h"
#include "ui/form1.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

constexpr off_t kTwoGigabytes = off_t(2) << 30;

// Begin on a list whose one word line is a 2 GB hole: the count, then the cut word.
void BM_BeginSparseList(benchmark::State &state)
{
    TForm1 &form = benchForm();
    enterFolder("huge-begin");
    copySourceFile("data/dontopen.txt", std::filesystem::current_path());
    writeSparse("HANGMAN.txt", {{0, "1\r\n"}, {kTwoGigabytes, "\r\n"}}, kTwoGigabytes);
    for (auto _ : state)
        form.startClick(nullptr);
    if (form.state.word != std::string(255, '\0'))
        state.SkipWithError("the word is not the cut line of NUL bytes");
    form.state.playing = false;
}
BENCHMARK(BM_BeginSparseList)->Unit(benchmark::kMicrosecond);

// Begin on a list that is nothing but a 2 GB hole: its count line fails the conversion.
void BM_BeginAllNulList(benchmark::State &state)
{
    TForm1 &form = benchForm();
    enterFolder("huge-begin-nul");
    copySourceFile("data/dontopen.txt", std::filesystem::current_path());
    writeSparse("HANGMAN.txt", {}, kTwoGigabytes);
    for (auto _ : state) {
        try {
            form.startClick(nullptr);
            state.SkipWithError("Begin took a count from NUL bytes");
            break;
        } catch (const EConvertError &) {
        }
    }
    form.state.playing = false;
}
BENCHMARK(BM_BeginAllNulList)->Unit(benchmark::kMicrosecond);

// A tick of a running round whose records file is a 2 GB hole.
void BM_TickSparseRecords(benchmark::State &state)
{
    TForm1 &form = benchForm();
    enterFolder("huge-tick");
    copySourceFile("data/HANGMAN.txt", std::filesystem::current_path());
    copySourceFile("data/dontopen.txt", std::filesystem::current_path());
    form.startClick(nullptr);
    writeSparse("dontopen.txt", {}, kTwoGigabytes);
    for (auto _ : state)
        form.Timer1Timer(nullptr);
    if (form.toptime.text() != std::string(255, '\0'))
        state.SkipWithError("the first record is not the cut line of NUL bytes");
    form.state.playing = false;
}
BENCHMARK(BM_TickSparseRecords)->Unit(benchmark::kMicrosecond);

// Skipping the rest of one long line of real bytes, from the page cache.
void BM_SkipLongLine(benchmark::State &state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0)) << 20;
    enterFolder("huge-line");
    writeFile("long.txt", std::string(bytes, 'a') + "\r\nnext\r\n");
    TextFile file;
    std::string line;
    for (auto _ : state) {
        file.assign("long.txt");
        file.reset();
        file.readLine(line);
        file.readLine(line);
        file.close();
    }
    if (line != "next")
        state.SkipWithError("the line after the long one is wrong");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SkipLongLine)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
