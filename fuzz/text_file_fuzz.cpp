// Arbitrary bytes as a text file: every line read, well past the end, matches the model, and
// the lines written back, through a temporary or in place, read back the same.

#include "fuzz/fuzz_support.h"
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

constexpr std::size_t kReaderBuffer = 64 * 1024;

// An input that starts with 0xFE is moved up against the reader's buffer boundary, behind
// filler lines, so a CR LF or a long line can straddle it.
std::string fileFor(const std::uint8_t *data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char *>(data), size);
    if (size < 2 || data[0] != 0xFE)
        return bytes;
    const std::size_t fillerSize = kReaderBuffer - data[1] % 128;
    std::string filler;
    while (filler.size() < fillerSize)
        filler += std::string(98, 'x') + "\r\n";
    filler.resize(fillerSize);
    return filler + bytes.substr(2);
}

void readAll(const std::vector<std::string> &expected, std::size_t reads)
{
    TextFile file;
    file.assign("input.txt");
    file.reset();
    std::string reused;
    for (std::size_t i = 0; i < reads; ++i) {
        // Both forms of readLine, alternately.
        const std::string line = i % 2 ? file.readLine() : (file.readLine(reused), reused);
        if (line != fuzz::lineAt(expected, i))
            fuzz::failCheck(
                "line differs from the model", "line " + std::to_string(i) + ": " + line);
    }
    file.close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes = fileFor(data, size);
    fuzz::writeBytes("input.txt", bytes);
    const std::vector<std::string> expected = fuzz::referenceLines(bytes);
    readAll(expected, expected.size() + 4);

    // With a second name the lines are written over the old text in place, which must then be
    // cut to their length.
    const bool inPlace = size % 2 == 1;
    if (inPlace)
        ::link("input.txt", "second-name.txt");
    TextFile out;
    out.assign("input.txt");
    out.rewrite();
    for (const std::string &line : expected)
        out.writeLine(line);
    out.close();
    std::string written;
    for (const std::string &line : expected)
        written += line + "\r\n";
    if (fuzz::readBytes("input.txt") != written)
        fuzz::failCheck("written file differs", written);
    if (inPlace
        && (fuzz::readBytes("second-name.txt") != written || ::unlink("second-name.txt") != 0))
        fuzz::failCheck("the second name does not see the written file", written);
    readAll(expected, expected.size() + 2);
    return 0;
}
