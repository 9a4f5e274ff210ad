/*
 * Checks reading lines from sparse files, whose holes read as NUL bytes. The smaller cases compare
 * TextFile with a plain model that walks over the bytes. The 2 GB files have their expected lines
 * written out instead, as the model needs the whole file in memory. A line keeps its first 255
 * bytes, and the rest up to the '\r' is dropped.
 */
#include "platform/files/text_file.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"
#include "tests/support/watchdog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr off_t kMegabyte = 1 << 20;
// The cast comes before the shift, since 2 << 30 does not fit a 32-bit int.
constexpr off_t kTwoGigabytes = off_t(2) << 30;
const std::string kNuls(255, '\0');

// The line rules applied byte by byte to the whole text, as a check on the reader.
std::vector<std::string> modelLines(const std::string &bytes, std::size_t count)
{
    const std::string text = bytes.substr(0, bytes.find('\x1A'));
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (lines.size() < count) {
        std::string line;
        while (i < text.size() && text[i] != '\r') {
            if (line.size() < 255)
                line += text[i];
            ++i;
        }
        // Steps over the '\r' and then a '\n' right after it, testing for the end before each
        // look. A '\n' alone ends no line, and a second '\r' ends an empty one.
        if (i < text.size() && ++i < text.size() && text[i] == '\n')
            ++i;
        // Once the text is used up, this adds empty lines until count is reached, so the reader is
        // also checked past the end.
        lines.push_back(line);
    }
    return lines;
}

struct SparseCase
{
    const char *label;
    // Offset and bytes of each written part; the gaps between them, and from the last one up to
    // size, are the holes.
    std::vector<std::pair<off_t, std::string>> pieces;
    off_t size;
};

void PrintTo(const SparseCase &c, std::ostream *os) { *os << c.label; }

class SparseFileTest : public testing::TestWithParam<SparseCase>
{
protected:
    ScratchDir dir;
};

// The rest of a cut line may be passed over in a hole, but no byte of data may be missed.
TEST_P(SparseFileTest, ReadsAsItsBytesRead)
{
    const SparseCase &c = GetParam();
    writeSparse("holes.txt", c.pieces, c.size);
    const std::vector<std::string> expected = modelLines(readFile("holes.txt"), 8);
    TextFile file;
    file.assign("holes.txt");
    file.reset();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(file.readLine(), expected[i]) << "line " << i + 1;
    file.close();
}

// In line_end_in_an_island the first line is 'a' and 254 NULs, the second 255 NULs from the next
// hole, and the third "last".
INSTANTIATE_TEST_SUITE_P(Holes, SparseFileTest,
    testing::Values(SparseCase{"word_line_in_a_hole", {{0, "3\r\n"}, {kMegabyte, "\r\nword\r\n"}},
                        kMegabyte + 8},
        SparseCase{"hole_first", {{kMegabyte, "x\r\ny"}}, kMegabyte + 4},
        SparseCase{"line_end_in_an_island",
            {{0, "a"}, {kMegabyte, "b\r"}, {2 * kMegabyte, "\r\nlast"}}, 2 * kMegabyte + 6},
        SparseCase{"ctrl_z_in_an_island", {{0, "a"}, {kMegabyte, "\x1A"}, {2 * kMegabyte, "b\r\n"}},
            2 * kMegabyte + 3},
        SparseCase{"short_line_before_a_hole", {{0, "ab\r\n"}, {kMegabyte, "cd"}}, kMegabyte + 2},
        SparseCase{"hole_at_the_end", {{0, "a\r\n"}}, kMegabyte},
        SparseCase{"island_at_a_chunk_end", {{0, "a"}, {kMegabyte - 1, "\rz\r\n"}}, kMegabyte + 3}),
    [](const testing::TestParamInfo<SparseCase> &info) { return info.param.label; });

// Reading all of a 2 GB hole froze the window for seconds at every tick.
TEST(HugeFileTest, TwoGigabyteHolesReadAtOnce)
{
    ScratchDir dir;
    Watchdog watchdog("reading 2 GB sparse files");
    writeSparse("list.txt", {{0, "3\r\n"}, {kTwoGigabytes, "\r\nlast\r\n"}}, kTwoGigabytes + 8);
    writeSparse("nul.txt", {}, kTwoGigabytes);
    TextFile file;
    for (int round = 0; round < 10; ++round) {
        file.assign("list.txt");
        file.reset();
        EXPECT_EQ(file.readLine(), "3");
        EXPECT_EQ(file.readLine(), kNuls);
        EXPECT_EQ(file.readLine(), "last");
        EXPECT_EQ(file.readLine(), "");
        file.assign("nul.txt");
        file.reset();
        // With no line end in the file, the first line uses up all 2 GB and the next is already
        // past the end.
        EXPECT_EQ(file.readLine(), kNuls);
        EXPECT_EQ(file.readLine(), "");
        file.close();
    }
}

} // namespace
