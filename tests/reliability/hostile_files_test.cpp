/*
 * Puts a pipe, a device, a socket or a folder in the place of a file the game reads, and expects
 * one error report with the row's text and no box left open. The moment in each row decides what
 * runs before makeSpecial and what runs after it, so that the game meets the bad file at Begin, in
 * a tick, at a save or at a reset. Two further tests use ordinary files with unusual traits: names
 * in another letter case, and sizes of 2 GB.
 */
#include "tests/reliability/reliability_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/watchdog.h"

namespace {

enum class Moment { Begin, RoundTick, Save, Reset };

struct Hostile
{
    const char *label;
    const char *file;
    Special kind;
    Moment moment;
    const char *report;
};

void PrintTo(const Hostile &h, std::ostream *os) { *os << h.label; }

constexpr const char *kDenied = "File access denied.";

// Each file the game reads, put out of use where the game reads it, with ticks running inside
// every box as the clock delivers them.
class HostileFileTest : public ReliabilityTest, public testing::WithParamInterface<Hostile>
{
protected:
    void SetUp() override
    {
        ReliabilityTest::SetUp();
        // copy_file throws if the target exists, so the working folder must not hold this cue yet.
        std::filesystem::copy_file(sourcePath("data/ustart.wav"), "ustart.wav");
        whileOpen = [this](const SeenBox &box) {
            // Depth 1 means that no box has opened inside another. The ticks that follow run while
            // the bad file is still there, so a repeated failure would show here or as a second
            // entry in errorReports().
            EXPECT_EQ(box.depth, 1) << box.text;
            tick(3);
        };
    }
};

TEST_P(HostileFileTest, IsOneErrorReportAndNoHang)
{
    const Hostile &h = GetParam();
    Watchdog watchdog(h.label);
    if (h.moment == Moment::RoundTick) {
        begin();
        tick();
    }
    // A red name marks a record that is not saved yet, which makes begin() write the records file.
    if (h.moment == Moment::Save)
        form->toptimename.setColor(clRed);
    // Sound is on in the cue rows alone, so that in the other rows the one report can come from
    // the row's own file.
    form->Csound.setChecked(std::string(h.file) == "ustart.wav");
    makeSpecial(h.file, h.kind);

    switch (h.moment) {
    case Moment::Begin:
    case Moment::Save:
        begin();
        break;
    // Nothing to start here: the round is already running, and the ticks after the switch meet the
    // file.
    case Moment::RoundTick:
        break;
    case Moment::Reset:
        answers = {mrYes};
        dispatch([&] { form->topGleftDblClick(&form->topGleft); });
        break;
    }
    tick(10);
    EXPECT_EQ(errorReports(), std::vector<std::string>{h.report});
    EXPECT_EQ(person.openBoxes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFileTest,
    testing::Values(Hostile{"list_is_a_pipe", "HANGMAN.txt", Special::Pipe, Moment::Begin, kDenied},
        Hostile{"list_is_dev_zero", "HANGMAN.txt", Special::ZeroDevice, Moment::Begin, kDenied},
        Hostile{"list_is_a_socket", "HANGMAN.txt", Special::Socket, Moment::Begin, kDenied},
        Hostile{"records_pipe_in_round", "dontopen.txt", Special::Pipe, Moment::RoundTick, kDenied},
        Hostile{"records_dev_zero_in_round", "dontopen.txt", Special::ZeroDevice, Moment::RoundTick,
            kDenied},
        Hostile{"records_pipe_at_save", "dontopen.txt", Special::Pipe, Moment::Save, kDenied},
        Hostile{"records_pipe_at_reset", "dontopen.txt", Special::Pipe, Moment::Reset, kDenied},
        Hostile{"records_folder_at_reset", "dontopen.txt", Special::Folder, Moment::Reset, kDenied},
        Hostile{"cue_is_a_pipe", "ustart.wav", Special::Pipe, Moment::Begin,
            "Cannot open the sound file ustart.wav: File access denied."},
        Hostile{"cue_is_dev_zero", "ustart.wav", Special::ZeroDevice, Moment::Begin,
            "Cannot open the sound file ustart.wav: File access denied."}),
    [](const testing::TestParamInfo<Hostile> &info) { return std::string(info.param.label); });

// The files are found by name whatever the case of their letters.
TEST_F(ReliabilityTest, FilesOfAnyCasePlay)
{
    std::filesystem::remove("HANGMAN.txt");
    std::filesystem::remove("dontopen.txt");
    writeFile("hangman.txt", "1\r\nzebra\r\n");
    writeFile("DONTOPEN.TXT", recordsTable("123", "4", "5", "Case"));
    begin();
    tick();
    EXPECT_TRUE(errorReports().empty()) << errorReports().front();
    EXPECT_EQ(form->answer.text(), "zebra");
    EXPECT_EQ(recordBoxes(), "123|Case|4|Case|5|Case|");
}

// Reading a 2 GB hole whole froze the window for seconds at Begin and at every tick.
TEST_F(ReliabilityTest, TwoGigabyteFilesKeepTheWindowGoing)
{
    constexpr off_t kTwoGigabytes = off_t(2) << 30;
    // The hole has no line end, so the text read from it is expected to stop at 255 NUL
    // characters.
    const std::string nuls(255, '\0');
    Watchdog watchdog("a round on 2 GB files");
    writeSparse("HANGMAN.txt", {{0, "1\r\n"}}, kTwoGigabytes);
    writeSparse("dontopen.txt", {}, kTwoGigabytes);
    begin();
    tick(20);
    EXPECT_TRUE(errorReports().empty()) << errorReports().front();
    EXPECT_EQ(form->answer.text(), nuls);
    // The board has twelve places, so a word of 255 characters fills them all.
    EXPECT_EQ(board(), "????????????");
    EXPECT_EQ(recordBoxes(), nuls + "||||||");

    // Now even the count line is NULs, so Begin fails on converting it to a number.
    writeSparse("HANGMAN.txt", {}, kTwoGigabytes);
    answers = {mrYes};
    dispatch([&] { form->Button1Click(&form->Button1); });
    tick();
    begin();
    ASSERT_EQ(errorReports().size(), 1u);
    EXPECT_EQ(errorReports()[0], "'" + nuls + "' is not a valid integer value.");
}

} // namespace
