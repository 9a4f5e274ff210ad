/*
 * Plays short rounds with real cue files and checks which cues are played, how many, and on which
 * side of a message box they fall. A test notes the device count, makes its clicks and ticks, and
 * compares the growth of the count with the cues it expects. The player's file name gives the last
 * cue, and the heard list pairs each box with the cue that came before it.
 */
#include "platform/audio/media_player.h"
#include "tests/game/game_fixture.h"

namespace {

// Each cue is heard through the real player on ALSA's null device; what was played last and
// how many devices were opened show the order of cues around the boxes.
class CueOrderTest : public GameTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it creates the form and unticks the sound, which is ticked
        // again below. It also leaves the scratch folder without cue files, and cues are looked up
        // there by bare name.
        GameTest::SetUp();
        for (const auto &file : std::filesystem::directory_iterator(sourcePath("data"))) {
            if (file.path().extension() == ".wav")
                std::filesystem::copy_file(file.path(), file.path().filename());
        }
        form->Csound.setChecked(true);
        // Runs while the box is open, so the file name is still that of the last cue started
        // before it.
        whileOpen = [this](const SeenBox &box) {
            heard.push_back(box.text + " after " + form->MediaPlayer1.fileName());
        };
    }

    int cuesSince(int before) const { return sound.devicesOpened() - before; }

    CountingSoundSystem sound;
    std::vector<std::string> heard;
};

TEST_F(CueOrderTest, BeginPlaysTheStartCue)
{
    const int before = sound.devicesOpened();
    begin();
    EXPECT_EQ(cuesSince(before), 1);
    EXPECT_EQ(form->MediaPlayer1.fileName(), "ustart.wav");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CueOrderTest, HitAndMiss)
{
    // With two letters in the word, the hit on 'a' does not win, so no win cue mixes with the hit
    // cue.
    writeFile("HANGMAN.txt", "1\r\nab\r\n");
    begin();
    int before = sound.devicesOpened();
    guess('a');
    EXPECT_EQ(cuesSince(before), 1);
    EXPECT_EQ(form->MediaPlayer1.fileName(), "Uexcl.wav");
    before = sound.devicesOpened();
    guess('z');
    EXPECT_EQ(cuesSince(before), 1);
    EXPECT_EQ(form->MediaPlayer1.fileName(), "Uerror.wav");
}

TEST_F(CueOrderTest, MissThatLeavesOneGuessAlertsAfterTheMissCue)
{
    writeFile("HANGMAN.txt", "1\r\nab\r\n");
    begin();
    form->Gleft.setText("2");
    const int before = sound.devicesOpened();
    guess('z');
    EXPECT_EQ(cuesSince(before), 2);
    EXPECT_EQ(form->MediaPlayer1.fileName(), "1alert.wav");
    // The picture goes by the guesses left, not by the misses made: one left shows man9, although
    // this is the first miss.
    EXPECT_TRUE(form->man9.isVisible());
}

TEST_F(CueOrderTest, LossCueComesBeforeTheLossBox)
{
    writeFile("HANGMAN.txt", "1\r\nab\r\n");
    begin();
    form->Gleft.setText("1");
    const int before = sound.devicesOpened();
    guess('z');
    EXPECT_EQ(heard, std::vector<std::string>{"You lost! The word was ab after exorcism.wav"});
    // The miss cue and the loss cue; only the second shows in the heard list.
    EXPECT_EQ(cuesSince(before), 2);
}

TEST_F(CueOrderTest, WinWithRecordsOrdersCuesAndBoxes)
{
    writeFile("dontopen.txt", kDefaultTable);
    writeFile("HANGMAN.txt", "1\r\na\r\n");
    // The win raises the run to 2, which beats the default record.
    form->Winrow.setText("1");
    begin();
    const int before = sound.devicesOpened();
    guess('a');
    EXPECT_EQ(heard,
        (std::vector<std::string>{"You won! after rescue.wav",
            "You have got a new high score! The new fastest time is 0. You can now enter your "
            "name in the now red box. after yeeha.wav",
            "You have got a new high score! The new highest guesses left is 10. You can now "
            "enter your name in the now red box. after woohoo.wav",
            "You have got a new high score! The new most wins in a row is 2. You can now enter "
            "your name in the now red box. after yeeha.wav"}));
    // The hit cue is played last, after the win and its boxes are done. With one cue for the win
    // and three for the records that makes five.
    EXPECT_EQ(form->MediaPlayer1.fileName(), "Uexcl.wav");
    EXPECT_EQ(cuesSince(before), 5);
}

TEST_F(CueOrderTest, SoundOffOpensNoDeviceEvenWithoutCueFiles)
{
    for (const auto &file : std::filesystem::directory_iterator("."))
        if (file.path().extension() == ".wav")
            std::filesystem::remove(file.path());
    // Replaces the fixture's unbeatable table, so that the win also reaches the record cues.
    writeFile("dontopen.txt", kDefaultTable);
    writeFile("HANGMAN.txt", "1\r\nab\r\n");
    form->Csound.setChecked(false);
    const int before = sound.devicesOpened();
    begin();
    guess('z');
    guess('a');
    guess('b');
    tick();
    begin();
    form->Gleft.setText("1");
    guess('z');
    // Covers the start, miss, hit, win, record and loss cues. With the files gone, an attempt to
    // play one would also have added an error box.
    EXPECT_EQ(cuesSince(before), 0);
    EXPECT_EQ(boxes.size(), 4u); // won, two records, lost: no error report among them
    for (const auto &box : boxes)
        EXPECT_EQ(box.type, mtInformation);
}

TEST_F(CueOrderTest, UntickingSoundSilencesTheNextCue)
{
    writeFile("HANGMAN.txt", "1\r\nabc\r\n");
    begin();
    int before = sound.devicesOpened();
    form->Csound.setChecked(false);
    guess('a');
    EXPECT_EQ(cuesSince(before), 0);
    form->Csound.setChecked(true);
    guess('b');
    // Still counted from before 'a', so the total of 1 covers the silent guess as well as the
    // audible one.
    EXPECT_EQ(cuesSince(before), 1);
}

} // namespace
