#include "platform/text_file.h"
#include "tests/reliability/reliability_fixture.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real full disk: a small RAM disk filled to the last block, the records file on it.
class TinyDisk
{
public:
    bool fill()
    {
        std::filesystem::create_directory("disk");
        if (mount("lettergrim-test", "disk", "tmpfs", 0, "size=64k") != 0)
            return false; // needs root or a user namespace; CI may have neither
        m_outside = std::filesystem::current_path();
        m_mounted = true;
        std::filesystem::copy_file("dontopen.txt", "disk/dontopen.txt");
        std::filesystem::copy_file("HANGMAN.txt", "disk/HANGMAN.txt");
        std::filesystem::current_path("disk");
        const int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(512, 'f');
        while (write(fd, block.data(), block.size()) > 0) { }
        const bool full = errno == ENOSPC;
        close(fd);
        return full;
    }
    void free() { std::filesystem::remove("filler"); }
    ~TinyDisk()
    {
        if (!m_mounted)
            return;
        std::filesystem::current_path(m_outside);
        umount2("disk", MNT_DETACH);
    }

private:
    bool m_mounted = false;
    std::filesystem::path m_outside;
};

struct Fault
{
    const char *name;
    const char *report;
    std::function<bool(TinyDisk &)> apply; // false when this machine cannot make the fault
    std::function<void(TinyDisk &)> mend;
};

const Fault kFaults[] = {
    {"write_fails_part_way", "Disk full.",
        [](TinyDisk &) {
            textfile_testing::failWriteAfter(1);
            return true;
        },
        [](TinyDisk &) { textfile_testing::failWriteAfter(0); }},
    {"disk_really_full", "Disk full.", [](TinyDisk &disk) { return disk.fill(); },
        [](TinyDisk &disk) { disk.free(); }},
    {"read_only_file", "File access denied.",
        [](TinyDisk &) { return chmod("dontopen.txt", 0444) == 0; },
        [](TinyDisk &) { chmod("dontopen.txt", 0644); }},
    // Root could still create the temporary file there; the text file layer refuses a folder
    // without write bits for everyone all the same.
    {"read_only_folder", "File access denied.", [](TinyDisk &) { return chmod(".", 0555) == 0; },
        [](TinyDisk &) { chmod(".", 0755); }},
};

void PrintTo(const Fault &fault, std::ostream *out) { *out << fault.name; }

enum class Writer { SaveAtBegin, Reset };

void PrintTo(Writer writer, std::ostream *out)
{
    *out << (writer == Writer::SaveAtBegin ? "save at Begin" : "reset");
}

class RecordsWriteFaultTest : public ReliabilityTest,
                              public testing::WithParamInterface<std::tuple<Fault, Writer>>
{
protected:
    void TearDown() override
    {
        textfile_testing::failWriteAfter(0);
        chmod(dir.path().c_str(), 0755);
        ReliabilityTest::TearDown();
    }

    void resetTable()
    {
        answers = {mrYes};
        dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    }

    TinyDisk disk;
};

TEST_P(RecordsWriteFaultTest, FailedWriteKeepsTheOldTableAndTheNextWriteWorks)
{
    const auto &[fault, writer] = GetParam();
    writeFile("dontopen.txt", table("500", "2", "1", "Old"));
    if (writer == Writer::SaveAtBegin) {
        winOnTick(30);
        ASSERT_EQ(redNames(), (std::vector<std::string>{"time", "guesses"}));
        form->toptimename.setText("Ada");
    }
    if (!fault.apply(disk))
        GTEST_SKIP() << fault.name << " cannot be made on this machine";
    const std::string before = readFile("dontopen.txt");
    const std::vector<std::string> folder = folderContents();
    boxes.clear();

    if (writer == Writer::SaveAtBegin)
        begin();
    else
        resetTable();

    EXPECT_EQ(errorReports(), std::vector<std::string>{fault.report});
    EXPECT_EQ(readFile("dontopen.txt"), before);
    EXPECT_EQ(folderContents(), folder) << "a stray file is left";
    if (writer == Writer::SaveAtBegin) {
        EXPECT_TRUE(redNames().empty()) << "the pending mark is gone even though the save failed";
        EXPECT_TRUE(form->state.playing);
        tick();
        EXPECT_EQ(recordBoxes(), "500|Old|2|Old|1|Old|") << "the old table is shown again";
    }

    fault.mend(disk);
    boxes.clear();
    resetTable();
    EXPECT_TRUE(errorReports().empty());
    EXPECT_EQ(readFile("dontopen.txt"), kDefaultTable);
}

INSTANTIATE_TEST_SUITE_P(Faults, RecordsWriteFaultTest,
    testing::Combine(
        testing::ValuesIn(kFaults), testing::Values(Writer::SaveAtBegin, Writer::Reset)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == Writer::SaveAtBegin ? "_save" : "_reset");
    });

class RecordsChangedDuringARoundTest : public ReliabilityTest
{
protected:
    void SetUp() override
    {
        ReliabilityTest::SetUp();
        writeFile("HANGMAN.txt", "1\r\napple\r\n");
        begin();
        tick();
        // Ticks also arrive inside each report while it is open.
        whileOpen = [this](const SeenBox &box) {
            for (int i = 0; box.type == mtError && i < 5; ++i, ++nestedTicks)
                tick();
        };
    }

    int nestedTicks = 0;
};

TEST_F(RecordsChangedDuringARoundTest, DeletedFileIsReportedOnceAndTheRoundResumesWhenItIsBack)
{
    press(letter('p'));
    std::filesystem::remove("dontopen.txt");
    tick(50);
    EXPECT_EQ(errorReports(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(nestedTicks, 5) << "each report had ticks delivered inside it";
    EXPECT_EQ(person.openBoxes(), 0);
    // The reload failed before the guess could be evaluated: it waits.
    EXPECT_EQ(form->Lleft.text(), "26");
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->state.guess, "p");

    writeFile("dontopen.txt", table("77", "3", "4", "Back"));
    tick();
    EXPECT_EQ(recordBoxes(), "77|Back|3|Back|4|Back|");
    EXPECT_EQ(form->Lleft.text(), "25");
    EXPECT_EQ(board(), "?pp??       ");
    EXPECT_EQ(errorReports().size(), 1u);

    // Deleted a second time: the first report has been followed by clean ticks, so it is told.
    std::filesystem::remove("dontopen.txt");
    tick(3);
    EXPECT_EQ(errorReports().size(), 2u);
}

TEST_F(RecordsChangedDuringARoundTest, ReplacementShowsWithinATick)
{
    struct Replacement
    {
        const char *how;
        std::function<void()> replace;
        const char *shown;
    };
    const Replacement replacements[] = {
        {"renamed over it",
            [] {
                writeFile("new.txt", table("11", "4", "5", "Ren"));
                std::rename("new.txt", "dontopen.txt");
            },
            "11|Ren|4|Ren|5|Ren|"},
        {"rewritten in place", [] { writeFile("dontopen.txt", table("12", "6", "7", "Ed")); },
            "12|Ed|6|Ed|7|Ed|"},
        {"cut short", [] { writeFile("dontopen.txt", "13\r\nCut"); }, "13|Cut|||||"},
        {"emptied", [] { writeFile("dontopen.txt", ""); }, "||||||"},
    };
    for (const Replacement &r : replacements) {
        r.replace();
        tick();
        EXPECT_EQ(recordBoxes(), r.shown) << r.how;
    }
    EXPECT_TRUE(errorReports().empty());
}

TEST_F(RecordsChangedDuringARoundTest, FolderInPlaceOfTheFileIsReportedOnceAndRecovers)
{
    std::filesystem::remove("dontopen.txt");
    std::filesystem::create_directory("dontopen.txt");
    tick(20);
    EXPECT_EQ(errorReports(), std::vector<std::string>{"File access denied."});
    std::filesystem::remove("dontopen.txt");
    writeFile("dontopen.txt", kDefaultTable);
    tick();
    EXPECT_EQ(recordBoxes(), "500|Zembrik|2|Zembrik|1|Zembrik|");
    EXPECT_EQ(errorReports().size(), 1u);
}

} // namespace
