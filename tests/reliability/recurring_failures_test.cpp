/*
 * Breaks something under the game, such as a label's number, a file or the whole game folder, and
 * checks that the fault is told without reports piling up and, where it is mended, that play
 * resumes. Ticks are also sent from whileOpen, which runs while a box is open, because that is
 * where a second report could open inside the first. A pressed letter waits in the form's state
 * until a tick takes it, so it shows whether failing ticks lose a guess. Where a test mends the
 * fault, clearing boxes keeps earlier reports out of the later checks.
 */
#include "tests/reliability/reliability_fixture.h"

namespace {

enum class Cause {
    TextInLettersLeft,
    MissingCue,
    MissingRecords,
    UnreadableRecords,
    MissingWordList
};

struct Recurring
{
    // Serves both as the suffix of the test's name and as the text PrintTo shows.
    const char *name;
    Cause cause;
};

// googletest finds this by argument lookup and prints the name in failure messages instead of the
// struct's raw bytes.
void PrintTo(const Recurring &recurring, std::ostream *out) { *out << recurring.name; }

// Counted in ticks, ten to a second: 600 / 10 = 60.
constexpr int kSixtySeconds = 600;
constexpr int kTicksInsideEachReport = 3;

// Each cause stays in place for a minute of ticks, some of them delivered inside the open
// report, while the player goes on clicking; then it is mended and the game must go on.
class RecurringFailureTest : public ReliabilityTest, public testing::WithParamInterface<Recurring>
{
protected:
    void SetUp() override
    {
        ReliabilityTest::SetUp();
        writeFile("HANGMAN.txt", "1\r\napple\r\n");
        begin();
        tick();
        // The count goes up before the nested ticks and down after them. If one of those ticks
        // opened another report, this would run again inside itself with reportsOpen at 2, and
        // maxReportsOpen would keep that 2 after both had closed.
        whileOpen = [this](const SeenBox &box) {
            if (box.type != mtError)
                return;
            ++reportsOpen;
            maxReportsOpen = std::max(maxReportsOpen, reportsOpen);
            EXPECT_EQ(box.depth, 1) << "a report opened inside another box: " << box.text;
            for (int i = 0; i < kTicksInsideEachReport; ++i)
                countedTick();
            --reportsOpen;
        };
    }

    // Ticks sent from inside a report pass through here too, so they use up the same 600 as those
    // of the main loop: a tick that opens one report moves delivered by 1 + 3 = 4.
    void countedTick()
    {
        ++delivered;
        tick();
    }

    // Copies to the bare file name, so the cues land in the current folder, the one removeCues
    // empties.
    void copyCues()
    {
        for (const auto &cue : std::filesystem::directory_iterator(sourcePath("data")))
            if (cue.path().extension() == ".wav")
                std::filesystem::copy_file(cue.path(), cue.path().filename(),
                    std::filesystem::copy_options::overwrite_existing);
    }

    void removeCues()
    {
        for (const auto &cue : std::filesystem::directory_iterator("."))
            if (cue.path().extension() == ".wav")
                std::filesystem::remove(cue.path());
    }

    int delivered = 0;
    int reportsOpen = 0;
    int maxReportsOpen = 0;
};

TEST_P(RecurringFailureTest, OneReportAtATimeAndRecoveryOnceMended)
{
    const Cause cause = GetParam().cause;
    // None of these letters is in "apple". At most eight are used, which leaves 10 - 8 = 2
    // guesses, so the round is still open when the cues come back.
    const char *const misses = "qwrtyzxvbn";
    int guessesTried = 0;
    int beginsTried = 0;
    switch (cause) {
    case Cause::TextInLettersLeft:
        // The tick has to read this label as a number to count the guess down, so it fails for as
        // long as the text stays.
        form->Lleft.setText("abc");
        press(letter('p'));
        break;
    case Cause::MissingCue:
        form->Csound.setChecked(true);
        removeCues();
        break;
    case Cause::MissingRecords:
        std::filesystem::remove("dontopen.txt");
        press(letter('p'));
        break;
    case Cause::UnreadableRecords:
        std::filesystem::remove("dontopen.txt");
        // A directory under the file's name exists but cannot be read as a file, which gives a
        // different error from a missing one. Unlike cleared permission bits, it also stops a test
        // run as root.
        std::filesystem::create_directory("dontopen.txt");
        press(letter('p'));
        break;
    case Cause::MissingWordList:
        std::filesystem::remove("HANGMAN.txt");
        break;
    }

    while (delivered < kSixtySeconds) {
        // The player keeps playing: a missed letter now and then, or a new round.
        if (cause == Cause::MissingCue && delivered % 60 == 30 && guessesTried < 8)
            press(letter(misses[guessesTried++]));
        // Comes round at 50, 150 and so on up to 550. A round still being played is given up
        // first, with the question answered yes, so that begin has to read the word list again.
        if (cause == Cause::MissingWordList && delivered % 100 == 50) {
            if (form->state.playing) {
                answers = {mrYes};
                dispatch([&] { form->Button1Click(&form->Button1); });
            }
            countedTick();
            begin();
            ++beginsTried;
        }
        countedTick();
    }

    // Exactly one: this fails when two reports overlapped and also when none opened.
    EXPECT_EQ(maxReportsOpen, 1);
    EXPECT_EQ(person.openBoxes(), 0);
    const std::vector<std::string> reports = errorReports();
    switch (cause) {
    case Cause::TextInLettersLeft:
        // One entry for the whole minute, although the cause stayed in place through all its
        // ticks.
        EXPECT_EQ(reports, std::vector<std::string>{"'abc' is not a valid integer value."});
        break;
    case Cause::MissingCue:
        // Each missed letter is counted once and its failed cue told once.
        EXPECT_EQ(reports.size(), static_cast<std::size_t>(guessesTried));
        EXPECT_EQ(form->Gleft.text(), std::to_string(10 - guessesTried));
        EXPECT_EQ(form->Lleft.text(), std::to_string(26 - guessesTried));
        break;
    case Cause::MissingRecords:
        EXPECT_EQ(reports, std::vector<std::string>{"File not found."});
        break;
    case Cause::UnreadableRecords:
        EXPECT_EQ(reports, std::vector<std::string>{"File access denied."});
        break;
    case Cause::MissingWordList:
        // The parentheses build beginsTried copies of the text: each failed begin is told once,
        // and the ticks between them add nothing.
        EXPECT_EQ(reports, std::vector<std::string>(beginsTried, "File not found."));
        break;
    }
    // The other two causes leave no guess waiting: a missed letter is counted although its cue
    // fails, and without a word list no letter is pressed.
    if (cause != Cause::MissingWordList && cause != Cause::MissingCue) {
        EXPECT_EQ(form->state.guess, "p") << "the guess waits for the cause to be mended";
    }

    boxes.clear();
    switch (cause) {
    case Cause::TextInLettersLeft:
        // 20 rather than the original 26, so that 19 shows the tick counted down from the text now
        // in the label. The waiting "p" is taken without being pressed again.
        form->Lleft.setText("20");
        tick();
        EXPECT_EQ(form->Lleft.text(), "19");
        EXPECT_EQ(board(), "?pp??       ");
        break;
    case Cause::MissingCue:
        copyCues();
        press(letter('l'));
        tick();
        EXPECT_EQ(board(), "???l?       ");
        break;
    case Cause::UnreadableRecords:
        // The directory must go first, since a file cannot be written over it; from there the
        // repair is the same as for a missing file.
        std::filesystem::remove("dontopen.txt");
        [[fallthrough]];
    case Cause::MissingRecords:
        writeFile("dontopen.txt", kDefaultTable);
        tick();
        EXPECT_EQ(form->Lleft.text(), "25");
        EXPECT_EQ(board(), "?pp??       ");
        EXPECT_EQ(form->toptime.text(), "500");
        break;
    case Cause::MissingWordList:
        // A different word from the first list, so the answer shows that the new file was read.
        writeFile("HANGMAN.txt", "1\r\nzebra\r\n");
        answers = {mrYes};
        dispatch([&] { form->Button1Click(&form->Button1); });
        tick();
        begin();
        EXPECT_EQ(form->answer.text(), "zebra");
        EXPECT_EQ(board(), "?????       ");
        break;
    }
    tick(10);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errorReports().empty()) << errorReports().front();
    EXPECT_TRUE(form->state.playing);
    EXPECT_EQ(person.openBoxes(), 0);
}

// googletest accepts only letters, digits and underscores in the names the last argument returns,
// hence the underscores in these.
INSTANTIATE_TEST_SUITE_P(Causes, RecurringFailureTest,
    testing::Values(Recurring{"text_in_letters_left", Cause::TextInLettersLeft},
        Recurring{"missing_cue_with_sound_on", Cause::MissingCue},
        Recurring{"missing_records_file", Cause::MissingRecords},
        Recurring{"unreadable_records_file", Cause::UnreadableRecords},
        Recurring{"missing_word_list", Cause::MissingWordList}),
    [](const testing::TestParamInfo<Recurring> &info) { return std::string(info.param.name); });

// The save and every tick under its report fail alike: one box for all of them.
TEST_F(ReliabilityTest, AVanishedGameFolderIsReportedOnce)
{
    std::filesystem::create_directory("game");
    std::filesystem::current_path("game");
    writeFile("HANGMAN.txt", "1\r\napple\r\n");
    writeFile("dontopen.txt", kUnbeatableTable);
    // A red name marks a record to be saved, which gives begin something to write into the missing
    // folder.
    form->toptimename.setColor(clRed);
    whileOpen = [this](const SeenBox &) { tick(3); };
    // The process stays in the deleted directory, where relative names no longer lead to any file.
    std::filesystem::remove_all(std::filesystem::current_path());

    begin();
    tick(20);
    EXPECT_EQ(errorReports(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(person.openBoxes(), 0);
}

// Removed and put back at its path while the game runs: one report, then the game goes on in
// the folder at that path, tick, guess and save alike.
TEST_F(ReliabilityTest, AGameFolderPutBackAtItsPathIsFoundAgain)
{
    // Kept as an absolute path, because the current folder is deleted below and relative names
    // would stop working for the test as well.
    const std::filesystem::path game = std::filesystem::current_path() / "game";
    const auto fill = [&] {
        std::filesystem::create_directory(game);
        writeFile(game / "HANGMAN.txt", "1\r\napple\r\n");
        writeFile(game / "dontopen.txt", recordsTable("1", "10", "2147483647", "Old"));
    };
    fill();
    std::filesystem::current_path(game);
    begin();
    tick();
    ASSERT_EQ(form->topGleftName.text(), "Old");

    std::filesystem::remove_all(game);
    tick(5);
    EXPECT_EQ(errorReports(), std::vector<std::string>{"File not found."});
    // This makes a new directory at the old path. The process still stands in the deleted one, so
    // the game finds these files only by going back to the path.
    fill();
    // "Back" instead of "Old" tells a fresh read from a name left over on the form.
    writeFile(game / "dontopen.txt", recordsTable("1", "10", "2147483647", "Back"));
    boxes.clear();
    tick();
    EXPECT_EQ(form->topGleftName.text(), "Back");
    press(letter('p'));
    tick();
    EXPECT_EQ(board().substr(0, 5), "?pp??");
    EXPECT_TRUE(errorReports().empty()) << errorReports().front();

    form->topGleftName.setColor(clRed);
    form->topGleftName.setText("Ada");
    answers = {mrYes};
    dispatch([&] { form->Button1Click(&form->Button1); });
    tick();
    begin();
    EXPECT_TRUE(errorReports().empty()) << errorReports().front();
    // Only the name beside 10 has become "Ada". The others are "Back", so the save kept what was
    // read from the restored folder.
    EXPECT_EQ(readFile(game / "dontopen.txt"),
        "1\r\nBack\r\n10\r\nAda\r\n2147483647\r\nBack\r\n" + kWarningLine);
}

// A failure that happens once, in a tick inside another failure's report, is told after it.
TEST_F(ReliabilityTest, AOneOffFailureUnderAReportIsToldWhenItCloses)
{
    writeFile("HANGMAN.txt", "1\r\napple\r\n");
    begin();
    tick();
    std::filesystem::remove("dontopen.txt");
    press(letter('p'));
    whileOpen = [this](const SeenBox &box) {
        EXPECT_EQ(box.depth, 1) << box.text;
        // The box now open is already in boxes, so a size of one means the first report. The
        // second report must not set up the fault again.
        if (boxes.size() != 1)
            return;
        // The first cause is mended before the second is made, so the next tick gets as far as the
        // bad label. With "26" restored, the ticks after it have nothing left to fail on.
        writeFile("dontopen.txt", kUnbeatableTable);
        form->Lleft.setText("abc");
        tick();
        form->Lleft.setText("26");
        tick(3);
    };
    tick();
    tick(5);
    EXPECT_EQ(errorReports(),
        (std::vector<std::string>{"File not found.", "'abc' is not a valid integer value."}));
    EXPECT_EQ(board(), "?pp??       ");
    EXPECT_EQ(person.openBoxes(), 0);
}

} // namespace
