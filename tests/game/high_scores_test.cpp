/*
 * Wins rounds at chosen moments and checks the life of a record: compared with the table on show,
 * announced, marked by a red name box, and saved to dontopen.txt by the next Begin. A test writes
 * the table before the winning round, because the ticks of a round load it into the boxes. Later
 * tests make a step fail, such as a cue, the records file, the disk or the word list, and check
 * what was already saved and what still waits. The red boxes link these steps, since they show
 * which records are not yet saved.
 */
#include "platform/files/text_file.h"
#include "tests/game/game_fixture.h"
#include "tests/support/faulty_disk.h"

#include <functional>
#include <sys/stat.h>

namespace {

class HighScoreTest : public GameTest
{
protected:
    // Wins a one-letter round on the given tick, after the given number of misses.
    void winOnTick(int tickOfWin, int misses = 0)
    {
        // With a one-letter word, the single guess 'a' wins.
        writeFile("HANGMAN.txt", "1\r\na\r\n");
        // Gives up a round that may still be running; the tick then shows Begin, which begin() has
        // to press.
        form->state.playing = false;
        tick();
        begin();
        // Nine letters that miss, enough to go from ten guesses down to one. A tenth miss would
        // lose the round.
        const char wrong[] = "bcdefghij";
        for (int m = 0; m < misses; ++m)
            guess(wrong[m]);
        // Each guess takes one tick of its own. For a win on tick 40 with 2 misses, the misses
        // take 2 ticks, 37 pass here and the winning guess takes the last. tickOfWin must
        // therefore be greater than misses.
        tick(tickOfWin - misses - 1);
        guess('a');
        tick(); // shows Begin again
    }

    // Lists the records that wait for a name, in the order in which a win checks them, so that
    // tests can compare the whole list at once.
    std::vector<std::string> redNames() const
    {
        std::vector<std::string> red;
        if (form->toptimename.color() == clRed)
            red.push_back("time");
        if (form->topGleftName.color() == clRed)
            red.push_back("guesses");
        if (form->topWinrowName.color() == clRed)
            red.push_back("run");
        return red;
    }
};

// Builds the text of a record box. The value is put in as given, so a time must be passed in whole
// seconds, not in ticks.
std::string announce(const std::string &record, const std::string &value)
{
    return "You have got a new high score! The new " + record + " is " + value
        + ". You can now enter your name in the now red box.";
}

// One win against one table. The file and toptime hold the time in ticks, while the messages give
// it in seconds: 253 ticks are announced as 25. An empty messages list means that the win breaks
// no record.
struct RecordCase
{
    const char *name;
    std::string file;
    int tickOfWin;
    int misses;
    std::string runBefore; // Winrow before the winning round
    std::vector<std::string> messages; // after "You won!"
    std::vector<std::string> red;
    std::string toptime, topGleft, topWinrow;
};

// GoogleTest finds this by argument type and uses it to print the parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }

class RecordCheckTest : public HighScoreTest, public testing::WithParamInterface<RecordCase>
{
};

TEST_P(RecordCheckTest, WinComparesWithTheRecordsShown)
{
    const RecordCase &c = GetParam();
    writeFile("dontopen.txt", c.file);
    // The win adds one to this before the comparison, so "2" is compared as 3.
    form->Winrow.setText(c.runBefore);
    winOnTick(c.tickOfWin, c.misses);

    std::vector<std::string> expected{"You won!"};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    EXPECT_EQ(boxTexts(), expected);
    EXPECT_EQ(redNames(), c.red);
    EXPECT_EQ(form->toptime.text(), c.toptime);
    EXPECT_EQ(form->topGleft.text(), c.topGleft);
    EXPECT_EQ(form->topWinrow.text(), c.topWinrow);
    // On a fresh form only the run's name box is read-only, and a record opens it. The other two
    // can be typed in whether red or not.
    for (TEdit *name : {&form->toptimename, &form->topGleftName, &form->topWinrowName})
        EXPECT_EQ(name->isReadOnly(), name->color() != clRed && name == &form->topWinrowName);
}

// A record must be beaten, not equalled: 20 ticks, 10 guesses left and a run of 3 against the same
// numbers change nothing. Two misses leave 8 guesses, which beats 7, while 40 ticks do not beat 5.
// Values are converted one at a time, in the order time, guesses, run. A value that does not
// convert ends the check there, so the time record before it stands, and a run of 6 is not
// compared with the 1 in the table.
INSTANTIATE_TEST_SUITE_P(Records, RecordCheckTest,
    testing::Values(RecordCase{"ties_are_no_record", recordsTable("20", "10", "3"), 20, 0, "2", {},
                        {}, "20", "10", "3"},
        RecordCase{"fastest_time_in_ticks_announced_in_seconds", recordsTable("500", "10", "9"),
            253, 0, "0", {announce("fastest time", "25")}, {"time"}, "253", "10", "9"},
        RecordCase{"time_of_one_tick_is_never_beaten", recordsTable("1", "10", "9"), 1, 0, "0", {},
            {}, "1", "10", "9"},
        RecordCase{"guesses_left_beaten", recordsTable("5", "7", "9"), 40, 2, "0",
            {announce("highest guesses left", "8")}, {"guesses"}, "5", "8", "9"},
        RecordCase{"all_three_in_order", recordsTable("500", "2", "1"), 30, 0, "1",
            {announce("fastest time", "3"), announce("highest guesses left", "10"),
                announce("most wins in a row", "2")},
            {"time", "guesses", "run"}, "30", "10", "2"},
        RecordCase{"blanks_before_a_value_convert", recordsTable("  500", " 2", "   1"), 30, 0, "0",
            {announce("fastest time", "3"), announce("highest guesses left", "10")},
            {"time", "guesses"}, "30", "10", "   1"},
        RecordCase{"blank_after_a_value_stops_the_check", recordsTable("500", "2 ", "1"), 30, 0,
            "5", {announce("fastest time", "3"), "'2 ' is not a valid integer value."}, {"time"},
            "30", "2 ", "1"},
        RecordCase{"short_file_stops_at_the_missing_value", "500\r\nAda\r\n", 30, 0, "5",
            {announce("fastest time", "3"), "'' is not a valid integer value."}, {"time"}, "30", "",
            ""}),
    [](const testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

// A cue that cannot play is reported where it would have played; the win and every record go on.
TEST_F(HighScoreTest, CueThatCannotPlayKeepsNoRecordFromItsCheck)
{
    const std::string cannot = "Cannot open the sound file ";
    struct Case
    {
        const char *missing;
        std::vector<std::string> boxes; // the boxes of the win, an error shown by its start
    };
    // The error stands just before the box whose cue is missing. yeeha.wav belongs to both the
    // time and the run, so its error comes twice.
    for (const Case &c : {Case{"yeeha.wav",
                              {"You won!", cannot, announce("fastest time", "3"),
                                  announce("highest guesses left", "10"), cannot,
                                  announce("most wins in a row", "2")}},
             Case{"woohoo.wav",
                 {"You won!", announce("fastest time", "3"), cannot,
                     announce("highest guesses left", "10"), announce("most wins in a row", "2")}},
             Case{"rescue.wav",
                 {cannot, "You won!", announce("fastest time", "3"),
                     announce("highest guesses left", "10"),
                     announce("most wins in a row", "2")}}}) {
        SCOPED_TRACE(c.missing);
        for (const auto &cue : std::filesystem::directory_iterator(sourcePath("data"))) {
            if (cue.path().extension() == ".wav" && cue.path().filename() != c.missing)
                std::filesystem::copy_file(cue.path(), cue.path().filename(),
                    std::filesystem::copy_options::overwrite_existing);
        }
        // The round before this one in the loop had copied this file in, as it was missing
        // another.
        std::filesystem::remove(c.missing);
        writeFile("dontopen.txt", recordsTable("500", "2", "1"));
        // A box left red would make the next Begin save the last win over the new table, and the
        // same win would then only tie.
        for (TEdit *name : {&form->toptimename, &form->topGleftName, &form->topWinrowName})
            name->setColor(clWindow);
        form->Winrow.setText("1");
        form->score.setText("0");
        form->Csound.setChecked(true);
        boxes.clear();
        winOnTick(30);
        std::vector<std::string> seen;
        // Errors are cut to their common start, so that the list does not depend on the file name
        // or the reason; the name is checked separately below.
        for (const SeenBox &box : boxes)
            seen.push_back(box.type == mtError ? box.text.substr(0, cannot.size()) : box.text);
        EXPECT_EQ(seen, c.boxes);
        for (const SeenBox &box : boxes) {
            if (box.type == mtError) {
                EXPECT_NE(box.text.find(c.missing), std::string::npos) << box.text;
            }
        }
        EXPECT_EQ(redNames(), (std::vector<std::string>{"time", "guesses", "run"}));
        EXPECT_EQ(form->toptime.text(), "30");
        EXPECT_EQ(form->topGleft.text(), "10");
        EXPECT_EQ(form->topWinrow.text(), "2");
        EXPECT_EQ(form->score.text(), "1");
    }
}

// Begin stops at its start cue, before the save; the round it leaves reloads on every tick.
TEST_F(HighScoreTest, BeginThatFailsBeforeTheSaveKeepsTheWaitingRecord)
{
    writeFile("dontopen.txt", recordsTable("500", "10", "9", "Old"));
    winOnTick(30);
    ASSERT_EQ(redNames(), std::vector<std::string>{"time"});
    form->toptimename.setText("Ada");
    // No cue files are in the folder, so the start cue of the next Begin fails.
    form->Csound.setChecked(true);
    boxes.clear();
    begin();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, mtError);
    // The round counts as running although Begin stopped early, which is why the ticks below
    // reload the table.
    EXPECT_TRUE(form->state.playing);

    // Another run of the game rewrites the table meanwhile; the waiting record stays.
    writeFile("dontopen.txt", recordsTable("400", "3", "4", "Bo"));
    tick(3);
    // The reload leaves out the time and its name, which wait for a save, and takes the other four
    // boxes from the new file.
    EXPECT_EQ(form->toptime.text(), "30");
    EXPECT_EQ(form->toptimename.text(), "Ada");
    EXPECT_EQ(form->topGleft.text(), "3");
    EXPECT_EQ(form->topWinrowName.text(), "Bo");
    form->toptimename.setText("Ada Lovelace"); // still the player's to type
    tick();
    EXPECT_EQ(redNames(), std::vector<std::string>{"time"});

    // The round the failed Begin left is given up; the next Begin saves.
    form->Csound.setChecked(false);
    // Answers the question that Button1 asks before it gives up the round.
    answers = {mrYes};
    press(form->Button1);
    tick();
    begin();
    // The save writes the boxes as they stand: the player's own time and name, and the values
    // reloaded from the other run's table.
    EXPECT_EQ(
        readFile("dontopen.txt"), "30\r\nAda Lovelace\r\n3\r\nBo\r\n4\r\nBo\r\n" + kWarningLine);
    EXPECT_TRUE(redNames().empty());
}

TEST_F(HighScoreTest, ReloadShowsTheFileOnEveryTickOfARound)
{
    writeFile("dontopen.txt", recordsTable("77", "4", "3", "Ada"));
    tick();
    // Outside a round a tick does not load the table, so the boxes are still empty.
    EXPECT_EQ(form->toptime.text(), "");
    begin();
    tick();
    EXPECT_EQ(form->toptime.text(), "77");
    EXPECT_EQ(form->topWinrowName.text(), "Ada");

    writeFile("dontopen.txt", recordsTable("66", "5", "3", "Bo"));
    tick();
    EXPECT_EQ(form->toptime.text(), "66");
    EXPECT_EQ(form->topGleftName.text(), "Bo");

    form->toptimename.setText("typed during the round");
    tick();
    // No record waits in this box, so the reload replaces what was typed.
    EXPECT_EQ(form->toptimename.text(), "Bo");
}

TEST_F(HighScoreTest, OddFilesShowAsTheyRead)
{
    struct Case
    {
        std::string file;
        std::array<std::string, 6> boxes;
    };
    const std::string longName(300, 'n');
    // Only CR LF ends a line, so a file with bare line feeds lands whole in the first box. A line
    // is cut to 255 characters and its rest is skipped, not passed to the next box. Ctrl-Z ends
    // the file, so "B" is not read. Boxes without a line stay empty.
    for (const Case &c :
        {Case{"1\n2\n3\n4\n5\n6\n7\n", {"1\n2\n3\n4\n5\n6\n7\n", "", "", "", "", ""}},
            Case{"9\r\n" + longName + "\r\n", {"9", longName.substr(0, 255), "", "", "", ""}},
            Case{"9\r\nA\x1A\r\nB\r\n", {"9", "A", "", "", "", ""}}}) {
        writeFile("dontopen.txt", c.file);
        form->state.playing = false;
        tick();
        begin();
        tick();
        std::array<std::string, 6> shown{form->toptime.text(), form->toptimename.text(),
            form->topGleft.text(), form->topGleftName.text(), form->topWinrow.text(),
            form->topWinrowName.text()};
        EXPECT_EQ(shown, c.boxes);
    }
}

TEST_F(HighScoreTest, NamesAreSavedAtTheNextBegin)
{
    writeFile("dontopen.txt", recordsTable("500", "10", "9", "Old"));
    winOnTick(30);
    ASSERT_EQ(redNames(), std::vector<std::string>{"time"});
    EXPECT_FALSE(form->toptimename.isReadOnly());
    form->toptimename.setText("Ada");
    begin();
    // Only the time was beaten, yet the whole table is written again, with the values of the other
    // boxes and the warning line at the end.
    EXPECT_EQ(readFile("dontopen.txt"), "30\r\nAda\r\n10\r\nOld\r\n9\r\nOld\r\n" + kWarningLine);
    EXPECT_TRUE(redNames().empty());
    // The save locks the three name boxes, including the two that a fresh form leaves open.
    for (TEdit *name : {&form->toptimename, &form->topGleftName, &form->topWinrowName})
        EXPECT_TRUE(name->isReadOnly());
}

TEST_F(HighScoreTest, UntypedNameKeepsThePreviousHolder)
{
    writeFile("dontopen.txt", recordsTable("500", "10", "9", "Old"));
    winOnTick(30);
    begin();
    // The name box still holds the loaded name, so the new time is saved under the old holder.
    EXPECT_EQ(readFile("dontopen.txt"), recordsTable("30", "10", "9", "Old"));
}

TEST_F(HighScoreTest, NothingIsWrittenWithoutAPendingName)
{
    writeFile("dontopen.txt", "odd\n");
    begin();
    form->toptimename.setText("typed");
    form->state.playing = false;
    tick();
    begin();
    // A save would have written six lines with CR LF and the warning line, so the unchanged bytes
    // show that none took place.
    EXPECT_EQ(readFile("dontopen.txt"), "odd\n");
}

TEST_F(HighScoreTest, LongLineIsWrittenBackCut)
{
    const std::string longName(300, 'n');
    writeFile("dontopen.txt", "500\r\n" + longName + "\r\n10\r\nX\r\n9\r\nY\r\n" + kWarningLine);
    winOnTick(30);
    begin();
    // The name was cut when it was loaded, and the save writes the boxes back, so the cut becomes
    // permanent in the file.
    EXPECT_EQ(readFile("dontopen.txt"),
        "30\r\n" + longName.substr(0, 255) + "\r\n10\r\nX\r\n9\r\nY\r\n" + kWarningLine);
}

TEST_F(HighScoreTest, ResetWritesTheDefaultsOnlyOnYes)
{
    writeFile("dontopen.txt", recordsTable("40", "6", "4", "Ada"));
    begin();
    tick();
    answers = {mrNo};
    dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    EXPECT_EQ(readFile("dontopen.txt"), recordsTable("40", "6", "4", "Ada"));
    answers = {mrYes};
    dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    EXPECT_EQ(boxTexts().back(), "Are you sure you want to reset the high scores?");
    EXPECT_EQ(readFile("dontopen.txt"), kDefaultTable);
    // The reset writes only the file. The boxes keep the old values until the next tick of the
    // round reloads them.
    EXPECT_EQ(form->toptime.text(), "40");
    tick();
    EXPECT_EQ(form->toptime.text(), "500");
}

TEST_F(HighScoreTest, ResetWithAPendingNameIsUndoneByTheNextBegin)
{
    writeFile("dontopen.txt", recordsTable("500", "10", "9", "Old"));
    winOnTick(30);
    answers = {mrYes};
    dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    ASSERT_EQ(readFile("dontopen.txt"), kDefaultTable);
    begin();
    // The round is over, so no tick has loaded the defaults into the boxes. Begin saves the time
    // that waits, and with it the old values still on show.
    EXPECT_EQ(readFile("dontopen.txt"), recordsTable("30", "10", "9", "Old"));
}

TEST_F(HighScoreTest, MissingFileIsReportedAndNeverCreated)
{
    writeFile("dontopen.txt", recordsTable("500", "10", "9"));
    winOnTick(30);
    std::filesystem::remove("dontopen.txt");
    boxes.clear();
    begin();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(redNames(), std::vector<std::string>{"time"}) << "the record waits for a save";
    // A save needs the file to exist; it does not make a new one, and neither does the reset
    // below.
    EXPECT_FALSE(std::filesystem::exists("dontopen.txt"));
    // The rest of Begin did not run.
    EXPECT_EQ(form->answer.text(), "a");

    boxes.clear();
    answers = {mrYes};
    dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    // The question comes first, so the error is the last box.
    EXPECT_EQ(boxTexts().back(), "File not found.");
    EXPECT_FALSE(std::filesystem::exists("dontopen.txt"));
}

TEST_F(HighScoreTest, ReadOnlyFileIsRefusedAndKept)
{
    const std::string before = recordsTable("500", "10", "9", "Old");
    writeFile("dontopen.txt", before);
    winOnTick(30);
    chmod("dontopen.txt", 0444);
    boxes.clear();
    begin();
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"File access denied."});
    EXPECT_EQ(readFile("dontopen.txt"), before);
    // A refused save leaves the box red, so a later Begin can try again.
    EXPECT_EQ(redNames(), std::vector<std::string>{"time"}) << "the record waits for a save";

    answers = {mrYes};
    dispatch([&] { form->topGleftDblClick(&form->topGleft); });
    EXPECT_EQ(boxTexts().back(), "File access denied.");
    EXPECT_EQ(readFile("dontopen.txt"), before);
}

TEST_F(HighScoreTest, SaveOnAFullDiskKeepsTheOldTable)
{
    const std::string before = recordsTable("500", "10", "9", "Old");
    writeFile("dontopen.txt", before);
    winOnTick(30);
    boxes.clear();
    {
        // Lives only in this block, so the disk fails for Begin and not for the win before it.
        FaultyDisk disk;
        disk.failEvery(FaultyDisk::Call::Write, ENOSPC);
        begin();
    }
    EXPECT_EQ(readFile("dontopen.txt"), before);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Disk full."});
    // Only HANGMAN.txt and dontopen.txt belong in the folder; a partly written copy left by the
    // failed save would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "a stray file";
}

TEST_F(HighScoreTest, NameBoxesStartAsTheFormLeavesThem)
{
    EXPECT_FALSE(form->toptimename.isReadOnly());
    EXPECT_FALSE(form->topGleftName.isReadOnly());
    EXPECT_TRUE(form->topWinrowName.isReadOnly());
    EXPECT_TRUE(redNames().empty());
    EXPECT_EQ(form->toptimename.color(), clWindow);
}

TEST_F(HighScoreTest, NamesAreSavedBeforeTheWordListIsRead)
{
    struct Case
    {
        const char *name;
        std::function<void()> breakTheList;
        std::string error;
    };
    // Each case makes Begin fail at the word list, after the save. In the last one the bare line
    // feeds do not end a line, so the whole file is taken as the count.
    const Case cases[] = {
        {"missing", [] { std::filesystem::remove("HANGMAN.txt"); }, "File not found."},
        {"count of letters", [] { writeFile("HANGMAN.txt", "ten\r\na\r\n"); },
            "'ten' is not a valid integer value."},
        {"line feeds alone", [] { writeFile("HANGMAN.txt", "1\na\n"); },
            "'1\na\n' is not a valid integer value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The save of the case before left 30 in the table, and an equal time would be no record,
        // so the old table is put back.
        writeFile("dontopen.txt", recordsTable("500", "10", "9", "Old"));
        winOnTick(30);
        ASSERT_EQ(redNames(), std::vector<std::string>{"time"});
        form->toptimename.setText("Ada");
        // Must follow the win, because winOnTick writes a good list of its own.
        c.breakTheList();
        boxes.clear();
        begin();
        EXPECT_EQ(boxTexts(), std::vector<std::string>{c.error});
        EXPECT_EQ(
            readFile("dontopen.txt"), "30\r\nAda\r\n10\r\nOld\r\n9\r\nOld\r\n" + kWarningLine);
        // The names are saved and no longer wait, even though this Begin did not get as far as a
        // new word.
        EXPECT_TRUE(redNames().empty());
        std::filesystem::remove("HANGMAN.txt");
    }
}

} // namespace
