/*
 * Tests what a rewrite leaves on disk, both when all goes well and when calls to the disk fail. A
 * save writes a temporary beside the file, syncs it and renames it over the old one; where that
 * will not do, as with a second hard link or a folder that takes no new files, it writes in place.
 * The table of faults drives both ways through a FaultyDisk and compares the code, the text left
 * under each name, the mode and the folder's entries. An unfinished or failed save should leave
 * the old text, save for one case at the end.
 */
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"
#include "tests/platform/base/io_code.h"
#include "tests/platform/files/files_fixture.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"
#include "tests/support/watchdog.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const std::string &name)
{
    const auto bits = std::filesystem::status(name).permissions();
    return static_cast<mode_t>(bits) & 07777;
}

TEST_F(TextFileWriteTest, EndsEveryLineWithCrLfAndNothingAfter)
{
    // CR and 0x1A inside a line go out as they are, though a reader would end the line or the text
    // there.
    rewriteWith({"253", "", "Ann Lee", "\xE9\r\x1A"});
    EXPECT_EQ(readFile("dontopen.txt"), "253\r\n\r\nAnn Lee\r\n\xE9\r\x1A\r\n");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, NoLinesGiveAnEmptyFile)
{
    rewriteWith({});
    EXPECT_EQ(readFile("dontopen.txt"), "");
}

TEST_F(TextFileWriteTest, ReplacesCompletelyAndKeepsThePermissionBits)
{
    // Differs from the 0644 a new file gets under a umask of 022, so the bits must come from the
    // old file.
    ASSERT_EQ(chmod("dontopen.txt", 0640), 0);
    rewriteWith({"1"});
    EXPECT_EQ(readFile("dontopen.txt"), "1\r\n");
    EXPECT_EQ(modeOf("dontopen.txt"), 0640u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, LargeOutputArrivesWhole)
{
    std::vector<std::string> lines;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 254 and the whole comes to about 2.5 million bytes, with letters
        // that change from line to line so that a lost or repeated block shows.
        lines.push_back(std::string(static_cast<std::size_t>(i % 255), 'a' + i % 26));
        expected += lines.back() + "\r\n";
    }
    rewriteWith(lines);
    EXPECT_EQ(readFile("dontopen.txt"), expected);
}

TEST_F(TextFileWriteTest, CreatesAMissingFileWithTheUsualBits)
{
    // 0666 less 022 gives the 0644 checked below. The umask belongs to the whole process, so it is
    // put back for the tests that follow.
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
    ASSERT_EQ(chmod("dontopen.txt", 0444), 0);
    // Reading is allowed, so this opens; the refused rewrite must then also let go of the file
    // that was open.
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
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, FileInAReadOnlyFolderIsWrittenInPlace)
{
    fs::create_directory("locked");
    writeFile("locked/dontopen.txt", kOld);
    struct stat before = {};
    ASSERT_EQ(stat("locked/dontopen.txt", &before), 0);
    ASSERT_EQ(chmod("locked", 0555), 0);
    file.assign("locked/dontopen.txt");
    rewriteWith({"in place"});
    EXPECT_EQ(readFile("locked/dontopen.txt"), "in place\r\n");
    struct stat after = {};
    ASSERT_EQ(stat("locked/dontopen.txt", &after), 0);
    // A replacement renamed over the old file would have another inode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(folderEntries("locked"), std::vector<std::string>{"dontopen.txt"});
}

// TextFileWriteTest has no parameter of its own; WithParamInterface adds one without deriving from
// testing::Test a second time.
class SpecialFileWriteTest : public TextFileWriteTest, public testing::WithParamInterface<Special>
{
};

// Refused before anything is opened that could block or be written.
TEST_P(SpecialFileWriteTest, IsRefusedAtOnce)
{
    // Started first, because opening a pipe for writing waits for a reader and would hang the
    // test.
    Watchdog watchdog("rewrite of a file that is no regular file");
    makeSpecial("special", GetParam());
    file.assign("special");
    EXPECT_EQ(ioCodeOf([&] { file.rewrite(); }), IoCode::FileAccessDenied);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"dontopen.txt", "special"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFileWriteTest,
    testing::Values(
        Special::Pipe, Special::Folder, Special::Socket, Special::ZeroDevice, Special::NullDevice),
    [](const auto &info) { return std::string(specialName(info.param)); });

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
    // A rename onto the link's own name would have put a plain file in its place.
    EXPECT_TRUE(fs::is_symlink("link.txt"));
    EXPECT_EQ(readFile("dontopen.txt"), "via link\r\n");
}

TEST_F(TextFileWriteTest, WritesTheFileFoundWhateverItsCase)
{
    fs::rename("dontopen.txt", "DontOpen.TXT");
    rewriteWith({"found"});
    // The file keeps its spelling, and no second one named "dontopen.txt" appears beside it.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"DontOpen.TXT"});
    EXPECT_EQ(readFile("DontOpen.TXT"), "found\r\n");
}

TEST_F(TextFileWriteTest, AbandonedRewriteLeavesTheOldFile)
{
    {
        // Destroyed at the end of this block without a close, which must drop the new text.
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
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dontopen.txt"});
}

TEST_F(TextFileWriteTest, ProcessDyingBeforeTheRenameLeavesTheOldFileWhole)
{
    pid_t child = 0;
    // Write, sync, then the rename.
    ASSERT_TRUE(saveDiesBefore(3, {"new", "content"}, child));
    EXPECT_EQ(readFile("dontopen.txt"), kOld);
    const auto names = folderEntries();
    // The temporary comes first, as its name begins with a dot, which sorts before "d".
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(readFile(names[0]), "new\r\ncontent\r\n")
        << "the new text was on disk beside the old";

    // The dead save's leftover does not stand in the way of the next one, which clears it.
    rewriteWith({"next"});
    EXPECT_EQ(readFile("dontopen.txt"), "next\r\n");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dontopen.txt"});
}

struct WriteFault
{
    const char *name;
    bool secondName; // a hard link makes the rewrite go in place
    std::function<void(FaultyDisk &)> arrange;
    IoCode code; // kNoError: the new text is saved all the same
};

void PrintTo(const WriteFault &fault, std::ostream *out) { *out << fault.name; }

using Call = FaultyDisk::Call;
using Act = FaultyDisk::Act;

// failEvery hits the fallback too, while failOnce lets later calls through. So with ENOSPC on each
// write both the temporary and the rewrite in place fail, and the save ends in DiskFull; with
// ENOSPC on the first write alone, the temporary fails and the rewrite in place succeeds.
const WriteFault kWriteFaults[] = {
    {"disk_full", false, [](FaultyDisk &d) { d.failEvery(Call::Write, ENOSPC); }, IoCode::DiskFull},
    {"disk_full_in_place", true, [](FaultyDisk &d) { d.failEvery(Call::Write, ENOSPC); },
        IoCode::DiskFull},
    {"quota_full", false, [](FaultyDisk &d) { d.failEvery(Call::Write, EDQUOT); },
        IoCode::DiskFull},
    {"size_limit", false, [](FaultyDisk &d) { d.failEvery(Call::Write, EFBIG); }, IoCode::DiskFull},
    // No room for a second copy, but the new text fits where the old one is.
    {"no_room_for_the_temporary", false, [](FaultyDisk &d) { d.failOnce(Call::Write, 1, ENOSPC); },
        kNoError},
    {"no_blocks_to_claim", true, [](FaultyDisk &d) { d.failEvery(Call::Reserve, ENOSPC); },
        IoCode::DiskFull},
    {"blocks_cannot_be_claimed", true,
        [](FaultyDisk &d) { d.failEvery(Call::Reserve, EOPNOTSUPP); }, kNoError},
    {"write_cut_short_then_full", true,
        [](FaultyDisk &d) {
            // The first write is cut short, the second fails, and from the third on writes pass,
            // so that the start of the old text can be put back.
            d.script = [](const FaultyDisk::Step &step) {
                if (step.call != Call::Write || step.nth > 2)
                    return Act{};
                return step.nth == 1 ? Act{Act::Short} : Act{Act::Fail, ENOSPC};
            };
        },
        IoCode::DiskFull},
    {"write_fault", false, [](FaultyDisk &d) { d.failEvery(Call::Write, EIO); },
        IoCode::WriteFault},
    {"write_fault_in_place", true, [](FaultyDisk &d) { d.failOnce(Call::Write, 1, EIO); },
        IoCode::WriteFault},
    {"sync_fault", false, [](FaultyDisk &d) { d.failEvery(Call::Sync, EIO); }, IoCode::WriteFault},
    {"sync_fault_in_place", true, [](FaultyDisk &d) { d.failOnce(Call::Sync, 1, EIO); },
        IoCode::WriteFault},
    {"cut_fails_in_place", true, [](FaultyDisk &d) { d.failEvery(Call::Truncate, EIO); },
        IoCode::WriteFault},
    {"rename_fault", false, [](FaultyDisk &d) { d.failEvery(Call::Rename, EIO); },
        IoCode::WriteFault},
    // A file that is a mount point of its own, say.
    {"rename_refused", false, [](FaultyDisk &d) { d.failEvery(Call::Rename, EBUSY); }, kNoError},
};

class WriteFaultTest : public TextFileWriteTest, public testing::WithParamInterface<WriteFault>
{
};

// The new text is shorter than the old, so that a rewrite in place also has to cut the file.
TEST_P(WriteFaultTest, FailedSaveKeepsTheOldTextAndLeavesNothingBehind)
{
    const WriteFault &fault = GetParam();
    const std::vector<std::string> lines = {"1", "A", "2", "B", "3", "C", "w"};
    const std::string text = "1\r\nA\r\n2\r\nB\r\n3\r\nC\r\nw\r\n";
    ASSERT_EQ(chmod("dontopen.txt", 0640), 0);
    if (fault.secondName)
        fs::create_hard_link("dontopen.txt", "other.txt");
    struct stat before = {};
    stat("dontopen.txt", &before);
    IoCode code;
    {
        // In a block of its own, so that the faults end before the checks read the disk.
        FaultyDisk disk;
        fault.arrange(disk);
        code = ioCodeOf([&] { rewriteWith(lines); });
    }
    EXPECT_EQ(code, fault.code);
    if (code != kNoError) {
        // DiskFull has words of its own; WriteFault, the other error in the table, shows as its
        // bare number.
        EXPECT_EQ(EInOutError(code).message(),
            fault.code == IoCode::DiskFull ? "Disk full" : "I/O error 29");
    }
    EXPECT_FALSE(file.isOpen());
    // The failed save has closed the file, so a late write is refused rather than lost.
    EXPECT_EQ(ioCodeOf([&] { file.writeLine("late"); }), IoCode::FileNotOpen);
    EXPECT_EQ(readFile("dontopen.txt"), code == kNoError ? text : kOld);
    if (fault.secondName) {
        EXPECT_EQ(readFile("other.txt"), readFile("dontopen.txt"));
    }
    EXPECT_EQ(modeOf("dontopen.txt"), 0640u);
    struct stat after = {};
    stat("dontopen.txt", &after);
    // A save that succeeds here despite its fault has fallen back to writing in place, so the
    // inode stays even with a single name.
    if (fault.secondName || code == kNoError) {
        EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
    }
    std::vector<std::string> names = {"dontopen.txt"};
    if (fault.secondName)
        names.push_back("other.txt");
    EXPECT_EQ(folderEntries(), names);
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest, testing::ValuesIn(kWriteFaults),
    [](const auto &info) { return std::string(info.param.name); });

// The old text's rest is gone once the file is cut: putting its start back would leave a mix
// of the old table and zeros, where the new table is whole.
TEST_F(TextFileWriteTest, SyncFailingAfterTheCutLeavesTheNewText)
{
    fs::create_hard_link("dontopen.txt", "other.txt");
    IoCode code;
    std::vector<Call> calls;
    {
        FaultyDisk disk;
        // The first sync must pass: were it to fail, the cut would not be reached and the old text
        // would be put back.
        disk.failOnce(Call::Sync, 2, EIO);
        code = ioCodeOf([&] { rewriteWith({"1", "A"}); });
        calls = disk.calls;
    }
    // Later calls do not matter here. The min keeps a shorter list as it is, where a plain resize
    // to 5 would pad it with made-up calls.
    calls.resize(std::min<std::size_t>(calls.size(), 5));
    ASSERT_EQ(calls,
        (std::vector<Call>{Call::Reserve, Call::Write, Call::Sync, Call::Truncate, Call::Sync}))
        << "the sync that fails is the one after the cut";
    EXPECT_EQ(code, IoCode::WriteFault);
    // The error is reported although the new text stays.
    EXPECT_EQ(readFile("dontopen.txt"), "1\r\nA\r\n");
    EXPECT_EQ(readFile("other.txt"), readFile("dontopen.txt"));
}

} // namespace
