/*
 * Checks that dplayer plays a cue file completely and closes the player afterwards, also when the
 * file cannot be opened. ALSA is pointed at a configuration whose output the tests read back, so a
 * play is judged by comparing samples with the decoded file. The tests work in a scratch folder
 * that starts without cues, and each copies in what it needs. A second suite reads the cue files
 * themselves and checks their format, length and loudness.
 */
#include "platform/base/sysutils.h"
#include "platform/widgets/dialogs.h"
#include "sound/cues.h"
#include "tests/support/sound_support.h"
#include "tests/support/stand_ins.h"
#include "ui/form1.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DplayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        useAlsaConfig("alsa-file.conf");
        form = std::make_unique<TForm1>();
        // The game's own ticks are kept out, so the sounds counted here come from the test's
        // calls.
        form->Timer1.setEnabled(false);
    }

    void TearDown() override { form.reset(); }

    static void copyCue(const std::string &name)
    {
        std::filesystem::copy_file(sourcePath("data/" + name), name);
    }

    ScratchDir scratch;
    CountingSoundSystem sound;
    std::unique_ptr<TForm1> form;
};

class DplayerCueTest : public DplayerTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(DplayerCueTest, PlaysTheWholeCueOnceOnItsOwnDevice)
{
    const std::string cue = GetParam();
    copyCue(cue);
    // The count runs on from whatever was opened before, so the check below uses the difference.
    const int opened = sound.devicesOpened();

    form->dplayer(cue);

    EXPECT_FALSE(form->MediaPlayer1.isOpen());
    EXPECT_EQ(sound.devicesOpened() - opened, 1);
    const std::vector<std::string> outputs = deviceOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    // Compared inside EXPECT_TRUE so that a mismatch prints the cue's name and not thousands of
    // samples.
    EXPECT_TRUE(outputs[0] == decodedSamples(cue, Samples::S16)) << cue;
}

using CueFileTest = testing::TestWithParam<const char *>;

TEST_P(CueFileTest, IsAShortUnclippedSound)
{
    const std::string path = sourcePath(std::string("data/") + GetParam()).string();
    SF_INFO info{};
    SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << path;
    // One frame holds a sample for each channel, so the buffer needs frames times channels.
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);

    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_LE(static_cast<double>(info.frames) / info.samplerate, 0.6);
    int peak = 0;
    for (short s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // Normalised to -3 dBFS: well clear of full scale, and not faint.
    EXPECT_LT(peak, 32768 * 0.75);
    EXPECT_GT(peak, 32768 * 0.6);
}

const auto kAllCues = testing::Values(kCueStart, kCueHit, kCueMiss, kCueLastGuess, kCueLoss,
    kCueWin, kCueRecordCheer, kCueGuessesRecord);

// Stops at the dot, which googletest does not accept in a test name: "ustart.wav" becomes
// "ustart".
std::string cueLabel(const testing::TestParamInfo<const char *> &info)
{
    std::string name;
    for (const char *c = info.param; *c && *c != '.'; ++c)
        name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cues, DplayerCueTest, kAllCues, cueLabel);
INSTANTIATE_TEST_SUITE_P(Cues, CueFileTest, kAllCues, cueLabel);

TEST_F(DplayerTest, AMissingCueFailsAfterClosingAndTheNextCueTriesAgain)
{
    EXPECT_THROW(form->dplayer(kCueStart), EMCIDeviceError);
    EXPECT_FALSE(form->MediaPlayer1.isOpen());
    EXPECT_TRUE(deviceOutputs().empty());

    // The same form is used again, so this also shows that the failed open left nothing behind
    // that blocks the next one.
    copyCue(kCueStart);
    form->dplayer(kCueStart);
    EXPECT_FALSE(form->MediaPlayer1.isOpen());
    ASSERT_EQ(deviceOutputs().size(), 1u);
}

TEST_F(DplayerTest, TheErrorReportShowsThePlayersTextWithOnePeriod)
{
    std::vector<SeenBox> boxes;
    ScriptedPerson person([&](const SeenBox &box) {
        boxes.push_back(box);
        return mrOk;
    });

    // dispatch turns the exception into an error box, where a direct call to dplayer would throw
    // it at the test.
    dispatch([&] { form->dplayer("Uerror.wav"); });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, mtError);
    EXPECT_EQ(boxes[0].text, "Cannot open the sound file Uerror.wav: No such file or directory.");
}

TEST_F(DplayerTest, TakesTheFirst255CharactersOfTheName)
{
    // 251 + 4 = 255 characters, also the longest file name common Linux file systems take. The
    // "ignored" added below starts at the 256th and must be cut off for the file to be found.
    const std::string name = std::string(251, 'c') + ".wav";
    std::filesystem::copy_file(sourcePath("data/Uexcl.wav"), name);

    form->dplayer(name + "ignored");

    const std::vector<std::string> outputs = deviceOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0] == decodedSamples(name, Samples::S16));
}

TEST_F(DplayerTest, ANameIsNotCompletedWithAnExtension)
{
    copyCue(kCueHit);
    EXPECT_THROW(form->dplayer("Uexcl"), EMCIDeviceError);
    EXPECT_TRUE(deviceOutputs().empty());
}

} // namespace
