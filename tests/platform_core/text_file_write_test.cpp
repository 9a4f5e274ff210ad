/*
 * Checks what a `TextFile` rewrite leaves on disk: the exact bytes, the permission bits and the
 * names in the folder. The tests start from a known old file, run a rewrite that succeeds, is
 * refused, is abandoned or fails midway, then compare the folder with what it held before. New
 * text is expected to stay out of the old file until `close()` puts it in place, so a rewrite that
 * does not finish must leave the old bytes. Failures are provoked through process-wide hooks in
 * `textfile_testing`, which the fixture switches off after a test.
 */
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "tests/platform_core/io_code.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kOld = "500\r\nZembrik\r\n2\r\nZembrik\r\n1\r\nZembrik\r\nold tail\r\n";

// Hidden names are listed too, so a leftover temporary shows up. Directory order is unspecified,
// hence the sort; a leading dot sorts before letters.
std::vector<std::string> entries(const fs::path &folder = ".")
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const std::string &name)
{
    // `status` follows symbolic links, so for a link this gives the target's bits.
    const auto bits = std::filesystem::status(name).permissions();
    return static_cast<mode_t>(bits) & 07777;
}

class TextFileWriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        writeFile("dontopen.txt", kOld);
        file.assign("dontopen.txt");
    }
    void TearDown() override
    {
        // The hooks outlive the fixture object; left armed, they would make a later test fail.
        textfile_testing::failWriteAfter(0);
        textfile_testing::crashBeforeReplace(false);
    }

    // The game's way: read first, then re-create.
    void rewriteWith(const std::vector<std::string> &lines)
    {
        file.reset();
        file.rewrite();
        for (const auto &line : lines)
            file.writeLine(line);
        file.close();
    }

    // Declared before `file` so that it is destroyed after it: an unfinished rewrite is dropped
    // while the folder still exists.
    ScratchDir dir;
    TextFile file;
};

TEST_F(TextFileWriteTest, EndsEveryLineWithCrLfAndNothingAfter)
{
    // An empty line becomes a bare CR LF, while a non-ASCII byte, a lone CR and a Ctrl-Z inside a
    // line must pass through unchanged.
    rewriteWith({"253", "", "Ann Lee", "\xE9\r\x1A"});
    EXPECT_EQ(readFile("dontopen.txt"), "253\r\n\r\nAnn Lee\r\n\xE9\r\x1A\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, NoLinesGiveAnEmptyFile)
{
    rewriteWith({});
    EXPECT_EQ(readFile("dontopen.txt"), "");
}

TEST_F(TextFileWriteTest, ReplacesCompletelyAndKeepsThePermissionBits)
{
    ASSERT_EQ(chmod("dontopen.txt", 0640), 0);
    rewriteWith({"1"});
    EXPECT_EQ(readFile("dontopen.txt"), "1\r\n");
    EXPECT_EQ(modeOf("dontopen.txt"), 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, LargeOutputArrivesWhole)
{
    std::vector<std::string> lines;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 254 and start over, so line ends fall at shifting offsets; with
        // the line ends the text comes to about 2.5 MB.
        lines.push_back(std::string(static_cast<std::size_t>(i % 255), 'a' + i % 26));
        expected += lines.back() + "\r\n";
    }
    rewriteWith(lines);
    EXPECT_EQ(readFile("dontopen.txt"), expected);
}

TEST_F(TextFileWriteTest, CreatesAMissingFileWithTheUsualBits)
{
    // Fixes the result whatever the caller's umask: 0666 without 022 is 0644. The umask belongs to
    // the whole process, so it is put back below.
    const mode_t previous = umask(022);
    file.assign("new.txt");
    file.rewrite();
    file.writeLine("x");
    file.close();
    umask(previous);
    EXPECT_EQ(readFile("new.txt"), "x\r\n");
    EXPECT_EQ(modeOf("new.txt"), 0644u);
}

TEST_F(TextFileWriteTest, ReadOnlyFileIsRefusedAndKept)
{
    // The folder stays writable, so a rename over the file would succeed; the refusal has to come
    // from the file's own bits.
    ASSERT_EQ(chmod("dontopen.txt", 0444), 0);
    file.reset();
    try {
        file.rewrite();
        FAIL() << "rewrite accepted a read-only file";
    } catch (const EInOutError &e) {
        EXPECT_EQ(e.errorCode(), IoCode::FileAccessDenied);
        EXPECT_EQ(e.message(), "File access denied");
    }
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile("dontopen.txt"), kOld);
    EXPECT_EQ(modeOf("dontopen.txt"), 0444u);
    EXPECT_EQ(entries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, ReadOnlyFolderIsRefusedAndTheFileKept)
{
    fs::create_directory("locked");
    writeFile("locked/dontopen.txt", kOld);
    ASSERT_EQ(chmod("locked", 0555), 0);
    file.assign("locked/dontopen.txt");
    file.reset();
    EXPECT_EQ(ioCodeOf([&] { file.rewrite(); }), IoCode::FileAccessDenied);
    EXPECT_EQ(readFile("locked/dontopen.txt"), kOld);
    EXPECT_EQ(entries("locked"), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, FolderInPlaceOfTheFileIsRefused)
{
    fs::create_directory("folder");
    file.assign("folder");
    EXPECT_EQ(ioCodeOf([&] { file.rewrite(); }), IoCode::FileAccessDenied);
    EXPECT_TRUE(fs::is_directory("folder"));
}

TEST_F(TextFileWriteTest, MissingFolderIsNotFound)
{
    file.assign("nowhere/dontopen.txt");
    EXPECT_EQ(ioCodeOf([&] { file.rewrite(); }), IoCode::FileNotFound);
}

TEST_F(TextFileWriteTest, WritesThroughASymbolicLinkAndKeepsIt)
{
    fs::create_symlink("dontopen.txt", "link.txt");
    file.assign("link.txt");
    file.rewrite();
    file.writeLine("via link");
    file.close();
    // Renaming a temporary over the link's own name would turn the link into a plain file and
    // leave the target old.
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(readFile("dontopen.txt"), "via link\r\n");
}

TEST_F(TextFileWriteTest, AbandonedRewriteLeavesTheOldFile)
{
    {
        // The first way to abandon: the object is destroyed without `close()`.
        TextFile other;
        other.assign("dontopen.txt");
        other.rewrite();
        other.writeLine("never saved");
    }
    file.rewrite();
    file.writeLine("half");
    file.assign("dontopen.txt"); // re-binding drops the unfinished rewrite too
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readFile("dontopen.txt"), kOld);
    EXPECT_EQ(entries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, CrashBeforeReplaceLeavesTheOldFileWhole)
{
    textfile_testing::crashBeforeReplace(true);
    rewriteWith({"new", "content"});
    EXPECT_EQ(readFile("dontopen.txt"), kOld);
    // The crash came after the new text was safely on disk, beside the old file.
    const auto names = entries();
    // The dot name of the temporary sorts first, so `names[0]` is the new text and `names[1]` the
    // old file.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(readFile(names[0]), "new\r\ncontent\r\n");

    // The leftover does not stand in the way of the next save.
    rewriteWith({"next"});
    // The crash hook was not switched off in between, so this also relies on it acting only once.
    EXPECT_EQ(readFile("dontopen.txt"), "next\r\n");
}

TEST_F(TextFileWriteTest, SaveClearsTemporariesOfSavesWhoseProcessIsGone)
{
    // Beyond any pid the kernel hands out, so surely not running.
    writeFile(".dontopen.txt.999999999.3", "killed mid-save");
    // A running process's id marks the temporary as in use, so it must survive, as must the name
    // below that carries no id.
    const std::string live = ".dontopen.txt." + std::to_string(getpid()) + ".77";
    writeFile(live, "this process, still saving");
    writeFile(".dontopen.txt.notes", "not ours");
    rewriteWith({"next"});
    EXPECT_EQ(entries(), (std::vector<std::string>{live, ".dontopen.txt.notes", "dontopen.txt"}));
}

// A new text of five buffers' worth, so that the write calls fail at every stage.
class FullDiskTest : public TextFileWriteTest, public testing::WithParamInterface<int>
{
};

TEST_P(FullDiskTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    ASSERT_EQ(chmod("dontopen.txt", 0640), 0);
    file.reset();
    file.rewrite();
    // Armed only after `rewrite()` has opened the file, so the count covers the writes of the text
    // itself.
    textfile_testing::failWriteAfter(GetParam());
    // Lines are buffered, so the error may surface in a `writeLine` or only in `close()`; both
    // belong inside the call. The text is 3000 lines of 102 bytes, 306000 in all.
    const IoCode code = ioCodeOf([&] {
        for (int i = 0; i < 3000; ++i)
            file.writeLine(std::string(100, 'n'));
        file.close();
    });
    EXPECT_EQ(code, IoCode::DiskFull);
    EXPECT_EQ(EInOutError(code).message(), "Disk full");
    EXPECT_FALSE(file.isOpen());
    // The failure has already closed the file, so a further line is refused instead of starting a
    // new text.
    EXPECT_EQ(ioCodeOf([&] { file.writeLine("late"); }), IoCode::FileNotOpen);
    EXPECT_EQ(readFile("dontopen.txt"), kOld);
    EXPECT_EQ(modeOf("dontopen.txt"), 0640u);
    EXPECT_EQ(entries(), std::vector<std::string>{"dontopen.txt"});
}

// The upper bound is excluded: the parameters are 1 to 5. Zero is left out because it switches the
// hook off.
INSTANTIATE_TEST_SUITE_P(NthWrite, FullDiskTest, testing::Range(1, 6));

} // namespace
