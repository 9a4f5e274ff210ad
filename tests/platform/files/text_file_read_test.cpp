/*
 * Pins down how TextFile splits bytes into lines, and which codes it gives for bad names and
 * misuse. A table of cases pairs raw bytes with the lines expected; some put a filler of known
 * length in front, so that the bytes of interest fall at the end of the reader's buffer.
 * LineReaderTest writes a case to disk and reads it back, going on past the end. The other tests
 * drive one TextFile through opening, reopening and closing, to show that nothing from one opening
 * reaches the next.
 */
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"
#include "tests/platform/base/io_code.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// If the reader's buffer changes size, the cases below still pass but no longer meet its end, so
// keep the two equal.
constexpr std::size_t kChunk = 64 * 1024; // the reader's buffer

struct ReadCase
{
    std::string name;
    std::string bytes;
    std::vector<std::string> lines; // every later read is empty
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// Lines of at most 198 characters, each ended by CR LF, exactly `bytes` long (at least 2).
struct Filler
{
    std::string bytes;
    std::vector<std::string> lines;
};
// Lines of 100 are added while more than 200 bytes remain, and the last line takes the rest: 300
// gives one line of 100 (102 bytes) and one of 196 (198 bytes).
Filler filler(std::size_t bytes)
{
    Filler f;
    while (bytes - f.bytes.size() > 200) {
        f.lines.push_back(repeat('a', 100));
        f.bytes += f.lines.back() + "\r\n";
    }
    f.lines.push_back(repeat('b', bytes - f.bytes.size() - 2));
    f.bytes += f.lines.back() + "\r\n";
    return f;
}

// The tail begins at byte offset of the file, counted from 0, so an offset just under kChunk lays
// the tail across the end of the buffer.
ReadCase atOffset(std::string name, std::size_t offset, const std::string &tail,
    std::vector<std::string> tailLines)
{
    Filler f = filler(offset);
    f.lines.insert(f.lines.end(), tailLines.begin(), tailLines.end());
    return {std::move(name), f.bytes + tail, f.lines};
}

std::vector<ReadCase> readCases()
{
    // A CR ends a line and takes one LF after it; an LF alone is a character. A line keeps 255
    // characters and loses the rest, so of 300 the last 45 go. A byte 0x1A ends the text, even
    // among the lost characters. Where the bytes hold a zero the length is given, since the
    // literal alone would stop there.
    std::vector<ReadCase> cases = {
        {"EmptyFile", "", {}},
        {"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        {"NoFinalLineEnd", "one\r\ntwo", {"one", "two"}},
        {"LoneLfIsACharacter", "a\nb\r\nc\n", {"a\nb", "c\n"}},
        {"LfOnlyFileIsOneLine", "12\napple\n", {"12\napple\n"}},
        {"LoneCr", "a\rb\r", {"a", "b"}},
        {"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
        {"OnlyOneLfBelongsToTheCr", "a\r\n\nb", {"a", "\nb"}},
        {"EmptyLines", "\r\n\r\n\r\nx", {"", "", "", "x"}},
        {"OddBytesKept", std::string("a\0b\xFF\t \r\n", 8), {std::string("a\0b\xFF\t ", 6)}},
        {"ShortLineLengths", "123456789012345\r\n1234567890123456\r\n12345678901234\r\n\r\n",
            {"123456789012345", "1234567890123456", "12345678901234", ""}},
        {"Exactly255", repeat('x', 255) + "\r\nnext", {repeat('x', 255), "next"}},
        {"Of256", repeat('x', 256) + "\r\nnext", {repeat('x', 255), "next"}},
        {"Of300", repeat('x', 300) + "\r\nnext\r\n", {repeat('x', 255), "next"}},
        {"Of300WithoutLineEnd", repeat('x', 300), {repeat('x', 255)}},
        {"LfAfterCutLine", repeat('x', 300) + "\n\r\nnext", {repeat('x', 255), "next"}},
        {"CtrlZMidLine", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"CtrlZAtLineStart", "one\r\n\x1Atwo\r\n", {"one"}},
        {"CtrlZFirst",
            "\x1A"
            "one\r\n",
            {}},
        {"CtrlZAfterCr", "one\r\x1A\ntwo", {"one"}},
        {"CtrlZInCutPart", repeat('x', 300) + "\x1A\r\nnext", {repeat('x', 255)}},
        {"CtrlZInKeptPart", repeat('x', 100) + "\x1A" + repeat('x', 100), {repeat('x', 100)}},
    };
    // The CR lies at 65532 + 3 = 65535, the last byte of the first chunk, and its LF opens the
    // next.
    cases.push_back(atOffset("CrLfSplitAtChunkEnd", kChunk - 4, "end\r\nnext", {"end", "next"}));
    cases.push_back(
        atOffset("CrCrSplitAtChunkEnd", kChunk - 4, "end\r\rnext", {"end", "", "next"}));
    cases.push_back(atOffset("CrAtChunkEndThenText", kChunk - 4, "end\rnext", {"end", "next"}));
    cases.push_back(atOffset(
        "LineAcrossChunks", kChunk - 50, repeat('c', 100) + "\r\nz", {repeat('c', 100), "z"}));
    cases.push_back(atOffset(
        "LongLineAcrossChunks", kChunk - 100, repeat('c', 300) + "\r\nz", {repeat('c', 255), "z"}));
    // Starting 260 before the end, the 255 kept characters stop 5 short of it; of the 45 lost
    // ones, 5 fall in this chunk and 40 in the next.
    cases.push_back(atOffset(
        "CutPartAcrossChunks", kChunk - 260, repeat('c', 300) + "\r\nz", {repeat('c', 255), "z"}));
    // The literal is split because a hex escape takes in all the hex digits after it, and c and d
    // are such digits.
    cases.push_back(atOffset("CtrlZLastInChunk", kChunk - 3,
        "ab\x1A"
        "cd\r\n",
        {"ab"}));
    cases.push_back(atOffset("CtrlZFirstInNextChunk", kChunk,
        "\x1A"
        "cd\r\n",
        {}));
    // The filler's last LF has already been taken by its CR, so this one is text.
    cases.push_back(atOffset("LfFirstInNextChunk", kChunk, "\nx", {"\nx"}));
    Filler big = filler(3 * kChunk + 17);
    cases.push_back({"SeveralChunks", big.bytes + "last", big.lines});
    cases.back().lines.push_back("last");
    return cases;
}

class LineReaderTest : public testing::TestWithParam<ReadCase>
{
protected:
    ScratchDir dir;
};

TEST_P(LineReaderTest, YieldsTheLinesThenEmptyOnes)
{
    const ReadCase &c = GetParam();
    writeFile("input.txt", c.bytes);
    TextFile file;
    file.assign("input.txt");
    file.reset();
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        ASSERT_EQ(file.readLine(), c.lines[i]) << "line " << i + 1;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(file.readLine(), "") << "read " << i + 1 << " past the end";
    file.close();
    EXPECT_FALSE(file.isOpen());
}

INSTANTIATE_TEST_SUITE_P(Bytes, LineReaderTest, testing::ValuesIn(readCases()),
    [](const testing::TestParamInfo<ReadCase> &info) { return info.param.name; });

class TextFileReadTest : public testing::Test
{
protected:
    ScratchDir dir;
    TextFile file;
};

TEST_F(TextFileReadTest, MissingFileIsNotFound)
{
    file.assign("HANGMAN.txt");
    try {
        file.reset();
        FAIL() << "opened";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.errorCode(), IoCode::FileNotFound);
        EXPECT_EQ(e.message(), "File not found");
    }
    EXPECT_FALSE(file.isOpen());
}

TEST_F(TextFileReadTest, BadNamesAndFoldersAreRefused)
{
    writeFile("plain", "x");
    std::filesystem::create_directory("folder");
    // A file name cannot have 5000 characters, and "plain" is a file, so nothing can lie inside
    // it.
    const std::pair<std::string, IoCode> cases[] = {
        {"folder", IoCode::FileAccessDenied},
        {"plain/inside", IoCode::InvalidFilename},
        {std::string("a\0b", 3), IoCode::InvalidFilename},
        {std::string(5000, 'n'), IoCode::InvalidFilename},
        {"missing/inside", IoCode::FileNotFound},
    };
    for (const auto &[name, code] : cases) {
        file.assign(name);
        EXPECT_EQ(ioCodeOf([&] { file.reset(); }), code) << name.substr(0, 20);
        EXPECT_FALSE(file.isOpen());
    }
}

TEST_F(TextFileReadTest, MisuseGetsTheClassicCodes)
{
    EXPECT_EQ(ioCodeOf([&] { file.reset(); }), IoCode::FileNotAssigned);
    file.assign("f.txt");
    EXPECT_EQ(ioCodeOf([&] { file.readLine(); }), IoCode::FileNotOpen);
    EXPECT_EQ(ioCodeOf([&] { file.writeLine("x"); }), IoCode::FileNotOpen);
    EXPECT_EQ(ioCodeOf([&] { file.close(); }), IoCode::FileNotOpen);
    EXPECT_EQ(EInOutError(IoCode::FileNotOpen).message(), "I/O error 103");

    writeFile("f.txt", "x\r\n");
    file.reset();
    // The refused write leaves the reading place alone: the next read still gets the first line.
    EXPECT_EQ(ioCodeOf([&] { file.writeLine("x"); }), IoCode::FileNotOpenForOutput);
    EXPECT_EQ(file.readLine(), "x");
    // Opens for writing without a close in between, so the same object changes direction.
    file.rewrite();
    EXPECT_EQ(ioCodeOf([&] { file.readLine(); }), IoCode::FileNotOpenForInput);
    file.close();
    EXPECT_EQ(ioCodeOf([&] { file.close(); }), IoCode::FileNotOpen);
}

TEST_F(TextFileReadTest, ReopeningStartsAfresh)
{
    writeFile("a.txt", "one\r\ntwo\r\n");
    writeFile("b.txt",
        "ab\x1A"
        "cd");
    file.assign("b.txt");
    file.reset();
    // 0x1A stops b.txt after "ab"; that end must not carry over to a.txt, which is assigned
    // without a close.
    EXPECT_EQ(file.readLine(), "ab");
    EXPECT_EQ(file.readLine(), "");

    file.assign("a.txt");
    file.reset();
    EXPECT_EQ(file.readLine(), "one");
    file.reset(); // while still open, part read
    EXPECT_EQ(file.readLine(), "one");
    EXPECT_EQ(file.readLine(), "two");

    writeFile("a.txt", "\nthree");
    file.reset(); // a pending CR from the last read must not eat this LF
    EXPECT_EQ(file.readLine(), "\nthree");
}

// A line ended by a CR with nothing after it waits to see whether an LF follows; opening again
// starts afresh, so the LF that begins the next file is a character of its first line.
TEST_F(TextFileReadTest, ABareCrAtTheEndIsForgottenByTheNextOpening)
{
    struct Case
    {
        std::string ending;
        int reads; // lines read from it before the next opening
    };
    // Reads stop right after the CR, or go past the end: three reads of "one\r" give "one" and two
    // empty lines. The lone "\r" gives one empty line.
    const Case endings[] = {{"one\r", 1}, {"one\r", 3}, {"one\r\r", 2}, {"\r", 1}};
    enum class Next { OtherFile, SameFileAgain, AfterClose };
    for (const Case &c : endings) {
        for (Next next : {Next::OtherFile, Next::SameFileAgain, Next::AfterClose}) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(c.ending) << " read "
                                            << c.reads << " times, then case " << int(next));
            writeFile("first.txt", c.ending);
            file.assign("first.txt");
            file.reset();
            for (int i = 0; i < c.reads; ++i)
                file.readLine();
            // In the first two cases the file is still open when reset comes; in the second the
            // name is not assigned again either.
            switch (next) {
            case Next::OtherFile:
                writeFile("second.txt", "\nthree\r\nfour");
                file.assign("second.txt");
                break;
            case Next::SameFileAgain:
                writeFile("first.txt", "\nthree\r\nfour");
                break;
            case Next::AfterClose:
                file.close();
                writeFile("second.txt", "\nthree\r\nfour");
                file.assign("second.txt");
                break;
            }
            file.reset();
            EXPECT_EQ(file.readLine(), "\nthree");
            EXPECT_EQ(file.readLine(), "four");
            file.close();
        }
    }
}

TEST_F(TextFileReadTest, ReadsIntoTheCallersStorage)
{
    writeFile("f.txt", "short\r\n" + std::string(400, 'x') + "\r\n\r\nend");
    file.assign("f.txt");
    file.reset();
    std::string line;
    // Room for the longest line, so no read has cause to move the storage; the 400 characters come
    // back as 255, and the read past the end clears the line.
    line.reserve(255);
    const char *storage = line.data();
    for (const std::size_t length : {5, 255, 0, 3, 0}) {
        file.readLine(line);
        EXPECT_EQ(line.size(), length);
        EXPECT_EQ(line.data(), storage);
    }
}

} // namespace
