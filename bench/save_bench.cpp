// The records save on each of its paths: through a temporary renamed over the table, and in
// place where the file has a second name. Both sync the table to disk, which dominates.

#include "bench/bench_support.h"
#include "platform/files/text_file.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

void BM_RecordsSave(benchmark::State &state, bool inPlace)
{
    const auto folder = enterFolder(inPlace ? "save-in-place" : "save-replace");
    copySourceFile("data/dontopen.txt", folder);
    std::filesystem::remove("second-name.txt");
    if (inPlace)
        std::filesystem::create_hard_link("dontopen.txt", "second-name.txt");
    const std::string lines[] = {"253", "Ada", "9", "Ada", "4", "Ada",
        "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE"};
    TextFile file;
    for (auto _ : state) {
        file.assign("dontopen.txt");
        file.reset();
        file.rewrite();
        for (const std::string &line : lines)
            file.writeLine(line);
        file.close();
    }
}
BENCHMARK_CAPTURE(BM_RecordsSave, replace, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RecordsSave, in_place, true)->Unit(benchmark::kMicrosecond);

} // namespace
