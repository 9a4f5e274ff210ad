// The runtime pieces a tick and a Begin lean on: the strict conversion and the line reader.

#include "bench/alloc_count.h"
#include "bench/bench_support.h"
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_StrToInt(benchmark::State &state, const char *text)
{
    // Built before the loop, so that the timing covers the conversion and not the making of the
    // string.
    const std::string value = text;
    for (auto _ : state)
        benchmark::DoNotOptimize(StrToInt(value));
}
BENCHMARK_CAPTURE(BM_StrToInt, counter, "7");
// Three blanks, a sign and the lowest 32-bit value; the hex case below is the highest, 2147483647.
BENCHMARK_CAPTURE(BM_StrToInt, blanks_and_sign, "   -2147483648");
BENCHMARK_CAPTURE(BM_StrToInt, hex, "$7FFFFFFF");

void BM_StrToIntRejects(benchmark::State &state)
{
    // The blank stands after the digits here, not before them as in the accepted case above. The
    // time measured includes throwing and catching the exception.
    const std::string value = "12 ";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(StrToInt(value));
        } catch (const EConvertError &error) {
            benchmark::DoNotOptimize(error.what());
        }
    }
}
BENCHMARK(BM_StrToIntRejects);

constexpr std::size_t kBigListBytes = 10 * 1000 * 1000;

const std::string &bigListFolder()
{
    // enterFolder changes the current directory only while this initializer runs, at the first
    // call. Later calls just return the path, which is why each benchmark that uses it sets the
    // current directory itself.
    static const std::string folder = [] {
        const auto path = enterFolder("reader");
        writeFile(path / "WORDS.txt", textOfSize(kBigListBytes));
        return path.string();
    }();
    return folder;
}

// Seeking to the end returns the offset there, which is the length. The big list is measured this
// way because textOfSize may exceed kBigListBytes by part of a line. The name is relative, so the
// caller must still be in the file's folder.
std::size_t fileSize(const char *name)
{
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return static_cast<std::size_t>(size);
}

// The floor: the same bytes with plain read() into a buffer as large as the reader's.
void BM_RawRead(benchmark::State &state)
{
    std::filesystem::current_path(bigListFolder());
    // Allocated once, outside the loop, so the iterations time only open, read and close.
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        const int fd = ::open("WORDS.txt", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open WORDS.txt");
        std::size_t total = 0;
        // read() gives 0 at the end of the file and -1 on an error; either ends the loop.
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize("WORDS.txt")));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// The least any line reader must do on top: read() and find every CR.
void BM_RawReadFindLineEnds(benchmark::State &state)
{
    std::filesystem::current_path(bigListFolder());
    std::vector<char> buffer(64 * 1024);
    // Runs on over all iterations; kAvgIterations divides it at the end, so the counter shows the
    // lines of one pass.
    std::int64_t lines = 0;
    for (auto _ : state) {
        const int fd = ::open("WORDS.txt", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw std::runtime_error("cannot open WORDS.txt");
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) {
            const char *p = buffer.data();
            const char *const end = p + n;
            // The search resumes one byte past each CR. In "ab\r\ncd" the CR is at index 2, so the
            // next search starts at 3, on the LF. A CR in the buffer's last byte leaves a length
            // of zero, for which memchr returns null and the next block is read.
            while (const void *cr = std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
                p = static_cast<const char *>(cr) + 1;
                ++lines;
            }
        }
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize("WORDS.txt")));
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RawReadFindLineEnds)->Unit(benchmark::kMillisecond);

// Every line of the list through TextFile, into one reused string.
void BM_TextFileReadAll(benchmark::State &state)
{
    std::filesystem::current_path(bigListFolder());
    TextFile file;
    std::string line;
    std::int64_t lines = 0;
    for (auto _ : state) {
        // Assigned and reset anew in each iteration, so that every pass starts at the first line
        // and includes the cost of opening.
        file.assign("WORDS.txt");
        file.reset();
        // The reader gives empty lines past the end; the list holds no empty line.
        for (file.readLine(line); !line.empty(); file.readLine(line))
            ++lines;
        file.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize("WORDS.txt")));
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextFileReadAll)->Unit(benchmark::kMillisecond);

// As Begin reads: a new string returned for every line.
void BM_TextFileReadAllReturned(benchmark::State &state)
{
    std::filesystem::current_path(bigListFolder());
    TextFile file;
    for (auto _ : state) {
        file.assign("WORDS.txt");
        file.reset();
        // Same stopping rule as the loop above, the first empty line, but through the overload
        // that returns its string. Comparing the two benchmarks shows what the returned strings
        // cost.
        for (std::string line = file.readLine(); !line.empty(); line = file.readLine())
            benchmark::DoNotOptimize(line.data());
        file.close();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileSize("WORDS.txt")));
}
BENCHMARK(BM_TextFileReadAllReturned)->Unit(benchmark::kMillisecond);

// What the tick's reload does to the records file: open, six lines, close.
void BM_RecordsFileReload(benchmark::State &state)
{
    const auto folder = enterFolder("reload");
    copySourceFile("data/dontopen.txt", folder);
    TextFile file;
    std::string line;
    // The count covers the whole process, so it is taken after the folder and file are set up. The
    // reader and the string outlive the iterations, and whatever they allocate once is spread thin
    // by the average.
    const std::uint64_t before = heapAllocations();
    for (auto _ : state) {
        file.assign("dontopen.txt");
        file.reset();
        for (int i = 0; i < 6; ++i)
            file.readLine(line);
        file.close();
    }
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(heapAllocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecordsFileReload)->Unit(benchmark::kMicrosecond);

// The same open, read and close with the bare system calls.
void BM_RecordsFileRawRead(benchmark::State &state)
{
    // The same folder as the reload benchmark above; the copy overwrites the file that one may
    // have left.
    const auto folder = enterFolder("reload");
    copySourceFile("data/dontopen.txt", folder);
    char buffer[4096];
    for (auto _ : state) {
        const int fd = ::open("dontopen.txt", O_RDONLY | O_CLOEXEC);
        // A single read of at most 4096 bytes, with no loop to the end of the file and no
        // splitting into lines.
        benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
        ::close(fd);
    }
}
BENCHMARK(BM_RecordsFileRawRead)->Unit(benchmark::kMicrosecond);

} // namespace
