#include "platform/files/text_file.h"
#include "tests/reliability/reliability_fixture.h"
#include "tests/support/faulty_disk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A real full disk: a small RAM disk filled to the last block, the records file on it.
class TinyDisk
{
public:
    // Moves the working folder onto the small disk, so relative names used afterwards mean the
    // copies there. Returns true when the filling ended because the disk was full, not for another
    // error.
    bool fill()
    {
        std::filesystem::create_directory("disk");
        if (mount("lettergrim-test", "disk", "tmpfs", 0, "size=64k") != 0)
            return false; // needs root or a user namespace; CI may have neither
        m_outside = std::filesystem::current_path();
        // Set before the copies, which can throw, so that the destructor still unmounts.
        m_mounted = true;
        std::filesystem::copy_file("dontopen.txt", "disk/dontopen.txt");
        std::filesystem::copy_file("HANGMAN.txt", "disk/HANGMAN.txt");
        std::filesystem::current_path("disk");
        const int fd = open("filler", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(512, 'f');
        // A short write still counts as progress, so the loop runs on until a write fails. If open
        // failed, write fails at once with EBADF and the result is false. errno is read before
        // close, which could change it.
        while (write(fd, block.data(), block.size()) > 0) { }
        const bool full = errno == ENOSPC;
        close(fd);
        return full;
    }
    // The name is relative, so this gives room back only while the working folder is the small
    // disk.
    void free() { std::filesystem::remove("filler"); }
    ~TinyDisk()
    {
        if (!m_mounted)
            return;
        // The mount point is named relative to the outer folder, so the process must go back there
        // first. MNT_DETACH takes the disk out of the tree even if something on it is still in
        // use.
        std::filesystem::current_path(m_outside);
        umount2("disk", MNT_DETACH);
    }

private:
    bool m_mounted = false;
    std::filesystem::path m_outside;
};

// Faults at the save and the reset, and conditions that only look like faults.
struct Fault
{
    const char *name;
    const char *report; // nullptr: the table is written all the same
    std::function<bool(TinyDisk &)> apply; // false when this machine cannot make the fault
    std::function<void(TinyDisk &)> mend;
};

// Global because apply and mend are separate lambdas without captures: apply constructs the faulty
// disk, and mend or TearDown destroys it.
std::optional<FaultyDisk> g_faultyDisk;
rlimit g_sizeLimit{};

// In the two rows with nullptr a second file cannot be made, for want of room or of permission in
// the folder, so success means that the table was written over the old one. The read-only file
// lies in a folder that would allow a rename over it, and its row still expects a refusal.
const Fault kFaults[] = {
    {"disk_stays_full", "Disk full.",
        [](TinyDisk &) {
            g_faultyDisk.emplace().failEvery(FaultyDisk::Call::Write, ENOSPC);
            return true;
        },
        [](TinyDisk &) { g_faultyDisk.reset(); }},
    {"write_fault", "I/O error 29.",
        [](TinyDisk &) {
            g_faultyDisk.emplace().failEvery(FaultyDisk::Call::Write, EIO);
            return true;
        },
        [](TinyDisk &) { g_faultyDisk.reset(); }},
    // An empty records file has no block that the new table could take.
    {"disk_full_no_room", "Disk full.",
        [](TinyDisk &disk) {
            writeFile("dontopen.txt", "");
            return disk.fill();
        },
        [](TinyDisk &disk) { disk.free(); }},
    // No room for a second copy, but the new table fits where the old one is.
    {"disk_full_table_fits", nullptr, [](TinyDisk &disk) { return disk.fill(); },
        [](TinyDisk &disk) { disk.free(); }},
    // As prlimit --fsize sets it: the write fails instead of the game being ended by a signal.
    {"file_size_limit", "Disk full.",
        [](TinyDisk &) {
            getrlimit(RLIMIT_FSIZE, &g_sizeLimit);
            // The limit is in bytes and cuts into either table: 30, Ada, 10 and Old with their
            // line ends already take 4 + 5 + 4 + 5 = 18. The hard limit stays as it was, so mend
            // can raise the soft one again without privileges.
            const rlimit tiny{16, g_sizeLimit.rlim_max};
            return setrlimit(RLIMIT_FSIZE, &tiny) == 0;
        },
        [](TinyDisk &) { setrlimit(RLIMIT_FSIZE, &g_sizeLimit); }},
    {"read_only_file", "File access denied.",
        [](TinyDisk &) { return chmod("dontopen.txt", 0444) == 0; },
        [](TinyDisk &) { chmod("dontopen.txt", 0644); }},
    // The file itself may be written, so it is, in place.
    {"read_only_folder", nullptr, [](TinyDisk &) { return chmod(".", 0555) == 0; },
        [](TinyDisk &) { chmod(".", 0755); }},
};

void PrintTo(const Fault &fault, std::ostream *out) { *out << fault.name; }

enum class Writer { SaveAtBegin, Reset };

void PrintTo(Writer writer, std::ostream *out)
{
    *out << (writer == Writer::SaveAtBegin ? "save at Begin" : "reset");
}

// The six lines of a table text, as a reload reads them.
std::vector<std::string> tableLines(const std::string &tableText)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (int line = 0; line < 6; ++line) {
        const std::size_t end = std::min(tableText.find("\r\n", start), tableText.size());
        lines.push_back(tableText.substr(start, end - start));
        start = std::min(end + 2, tableText.size());
    }
    return lines;
}

// The six boxes as a reload shows the table text.
std::string shownAs(const std::string &tableText)
{
    std::string shown;
    for (const std::string &line : tableLines(tableText))
        shown += line + "|";
    return shown;
}

class RecordsWriteFaultTest : public ReliabilityTest,
                              public testing::WithParamInterface<std::tuple<Fault, Writer>>
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test before mend runs, so the faulty disk is ended here too,
        // ahead of the base class's clean-up.
        g_faultyDisk.reset();
        // Entries of a folder with mode 0555 cannot be removed by an ordinary user. The full path
        // is used because the working folder may be the small disk.
        chmod(dir.path().c_str(), 0755);
        ReliabilityTest::TearDown();
    }

    void resetTable()
    {
        answers = {mrYes};
        dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    }

    // As a member of the derived class it is destroyed before the base fixture's members, so the
    // disk is unmounted and left first.
    TinyDisk disk;
};

TEST_P(RecordsWriteFaultTest, EndsInTheNewTableOrInOneReportAndTheOldTable)
{
    const auto &[fault, writer] = GetParam();
    writeFile("dontopen.txt", recordsTable("500", "2", "1", "Old"));
    if (writer == Writer::SaveAtBegin) {
        winOnTick(30);
        ASSERT_EQ(redNames(), (std::vector<std::string>{"time", "guesses"}));
        form->toptimename.setText("Ada");
    }
    if (!fault.apply(disk)) {
        if (inCi()) {
            FAIL() << fault.name << " cannot be made here, and CI must try every case";
        }
        GTEST_SKIP() << fault.name << " cannot be made on this machine (needs root)";
    }
    const std::string before = readFile("dontopen.txt");
    const std::vector<std::string> folder = folderEntries();
    boxes.clear();

    if (writer == Writer::SaveAtBegin)
        begin();
    else
        resetTable();

    const std::string written = writer == Writer::SaveAtBegin
        ? "30\r\nAda\r\n10\r\nOld\r\n1\r\nOld\r\n" + kWarningLine
        : kDefaultTable;
    if (fault.report) {
        EXPECT_EQ(errorReports(), std::vector<std::string>{fault.report});
        EXPECT_EQ(readFile("dontopen.txt"), before);
    } else {
        EXPECT_TRUE(errorReports().empty()) << errorReports().front();
        EXPECT_EQ(readFile("dontopen.txt"), written);
    }
    EXPECT_EQ(folderEntries(), folder) << "a stray file is left";
    // The two records beaten, over the third as the file holds it.
    const std::vector<std::string> held = tableLines(before);
    const std::string waitingOverFile =
        "30\r\nAda\r\n10\r\nOld\r\n" + held[4] + "\r\n" + held[5] + "\r\n" + kWarningLine;
    if (writer == Writer::SaveAtBegin) {
        // A save that failed leaves both records waiting, value and name, whatever the ticks
        // reload; the record nobody beat shows the file.
        const std::vector<std::string> waiting{"time", "guesses"};
        EXPECT_EQ(redNames(), fault.report ? waiting : std::vector<std::string>());
        EXPECT_TRUE(form->state.playing);
        tick();
        EXPECT_EQ(recordBoxes(), shownAs(fault.report ? waitingOverFile : written));
    }

    fault.mend(disk);
    boxes.clear();
    if (writer == Writer::SaveAtBegin && fault.report) {
        answers = {mrYes};
        dispatch([&] { form->Button1Click(&form->Button1); });
        tick();
        begin();
        EXPECT_TRUE(errorReports().empty());
        EXPECT_EQ(readFile("dontopen.txt"), waitingOverFile) << "the waiting records are saved";
        EXPECT_TRUE(redNames().empty());
        boxes.clear();
    }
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
            // The box type is tested in the loop condition, so boxes other than errors get no
            // ticks and do not raise nestedTicks.
            for (int i = 0; box.type == mtError && i < 5; ++i, ++nestedTicks)
                tick();
        };
    }

    int nestedTicks = 0;
};

TEST_F(RecordsChangedDuringARoundTest, DeletedFileIsReportedOnceAndTheRoundResumesWhenItIsBack)
{
    // The guess stays in state.guess until a tick evaluates it.
    press(letter('p'));
    std::filesystem::remove("dontopen.txt");
    // With the five inside the report, 55 ticks fail alike and are told once. A second report
    // would raise nestedTicks to 10.
    tick(50);
    EXPECT_EQ(errorReports(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(nestedTicks, 5) << "each report had ticks delivered inside it";
    EXPECT_EQ(person.openBoxes(), 0);
    // The reload failed before the guess could be evaluated: it waits.
    EXPECT_EQ(form->Lleft.text(), "26");
    EXPECT_EQ(board(), "?????       ");
    EXPECT_EQ(form->state.guess, "p");

    writeFile("dontopen.txt", recordsTable("77", "3", "4", "Back"));
    // One tick both reloads the table and evaluates the waiting guess: 26 letters left become 25,
    // and both p's of apple appear.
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
    // A rename puts another file under the name, while a rewrite keeps the same file and changes
    // its content; both must be noticed. Each row starts from the table the row before it left.
    const Replacement replacements[] = {
        {"renamed over it",
            [] {
                writeFile("new.txt", recordsTable("11", "4", "5", "Ren"));
                std::rename("new.txt", "dontopen.txt");
            },
            "11|Ren|4|Ren|5|Ren|"},
        {"rewritten in place",
            [] { writeFile("dontopen.txt", recordsTable("12", "6", "7", "Ed")); },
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
    // The name still exists but cannot be opened as a file, so the report differs from the one for
    // a deleted file.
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
