/*
 * Plays cues through TMediaPlayer and compares the bytes that reach the sound device with the
 * samples decoded from the same file. A typical test makes a cue, sets its name, opens, plays and
 * closes the player in that order, and then reads deviceOutputs, which has one entry for each
 * device opened. Two parameterized suites run fixed steps over a table: encodings that must come
 * through exactly, and broken setups where open must throw, leave nothing behind and not spoil the
 * next cue.
 */
#include "platform/audio/media_player.h"
#include "platform/base/sysutils.h"
#include "tests/support/sound_support.h"
#include "tests/support/special_files.h"
#include "tests/support/stand_ins.h"
#include "tests/support/watchdog.h"

#include <gtest/gtest.h>

namespace {

// Plays one cue the way the game does, without a window around the player.
void playCue(TMediaPlayer &player, const std::string &name)
{
    player.setAutoRewind(true);
    player.setFileName(name);
    player.open();
    // With waiting on, play returns only when the cue has ended. Without it, the close below would
    // cut off the rest and the device would not receive every sample.
    player.setWait(true);
    player.play();
    // Trouble in play shows up here and not as an exception; open is the call that throws.
    EXPECT_EQ(player.error(), 0) << name;
    player.close();
}

// SetUp chooses the sound configuration before a test opens anything, and the failure tests put
// their own in its place. Members are destroyed in reverse order, so the player lets go of its
// file and device before the scratch directory goes.
class MediaPlayerTest : public testing::Test
{
protected:
    void SetUp() override { useAlsaConfig("alsa-file.conf"); }

    ScratchDir scratch;
    CountingSoundSystem sound;
    TMediaPlayer player;
};

// A format to write the cue in, and the sample type to decode it to for the comparison: 8-bit and
// ADPCM cues are compared as 16-bit samples, 24-bit ones as 32-bit, and float stays float.
struct Encoding
{
    const char *label;
    CueFormat format;
    Samples samples;
};

// GoogleTest finds this overload through the argument's type and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const Encoding &e, std::ostream *os) { *os << e.label; }

// The fixture is a testing::Test already, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class MediaPlayerEncodingTest : public MediaPlayerTest, public testing::WithParamInterface<Encoding>
{
};

TEST_P(MediaPlayerEncodingTest, DeviceReceivesExactlyTheDecodedSamples)
{
    const Encoding &e = GetParam();
    makeCue(sourcePath("data/rescue.wav"), e.format, "cue.wav");

    playCue(player, "cue.wav");

    const std::vector<std::string> outputs = deviceOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    const std::string expected = decodedSamples("cue.wav", e.samples);
    // An empty decode would match an empty output, and the comparison below would then prove
    // nothing.
    ASSERT_FALSE(expected.empty());
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not the sound data
    // itself.
    EXPECT_TRUE(outputs[0] == expected)
        << e.label << ": " << outputs[0].size() << " bytes, expected " << expected.size();
}

// Only stereo22k gives more than the sample format; the others leave the rest to CueFormat. The
// labels become part of the test names, so they must be unique and hold nothing but letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, MediaPlayerEncodingTest,
    testing::Values(Encoding{"pcm16", {SF_FORMAT_PCM_16}, Samples::S16},
        Encoding{"pcm8", {SF_FORMAT_PCM_U8}, Samples::S16},
        Encoding{"ima_adpcm", {SF_FORMAT_IMA_ADPCM}, Samples::S16},
        Encoding{"ms_adpcm", {SF_FORMAT_MS_ADPCM}, Samples::S16},
        Encoding{"stereo22k", {SF_FORMAT_PCM_16, 2, 22050}, Samples::S16},
        Encoding{"pcm24", {SF_FORMAT_PCM_24}, Samples::S32},
        Encoding{"float", {SF_FORMAT_FLOAT}, Samples::Float}),
    [](const testing::TestParamInfo<Encoding> &info) { return info.param.label; });

TEST_F(MediaPlayerTest, EachCueOpensItsOwnDeviceAndPlaysOnce)
{
    makeCue(sourcePath("data/Uexcl.wav"), {}, "one.wav");
    makeCue(sourcePath("data/Uerror.wav"), {}, "two.wav");
    const int before = sound.devicesOpened();

    playCue(player, "one.wav");
    playCue(player, "one.wav");
    playCue(player, "two.wav");

    EXPECT_EQ(sound.devicesOpened() - before, 3);
    const std::vector<std::string> outputs = deviceOutputs();
    ASSERT_EQ(outputs.size(), 3u);
    EXPECT_TRUE(outputs[0] == decodedSamples("one.wav", Samples::S16));
    // The second playing must be whole and heard once, neither continued from the first nor
    // doubled, although the file is the same.
    EXPECT_TRUE(outputs[1] == outputs[0]);
    EXPECT_TRUE(outputs[2] == decodedSamples("two.wav", Samples::S16));
}

// Two plays between one open and one close share a device, so its single output has to be the cue
// twice in a row.
TEST_F(MediaPlayerTest, PlayingAgainOnTheSameDeviceRewindsFirst)
{
    makeCue(sourcePath("data/Uexcl.wav"), {}, "cue.wav");
    player.setAutoRewind(true);
    player.setFileName("cue.wav");
    player.open();
    player.setWait(true);
    player.play();
    player.setWait(true);
    player.play();
    player.close();

    const std::vector<std::string> outputs = deviceOutputs();
    ASSERT_EQ(outputs.size(), 1u);
    const std::string once = decodedSamples("cue.wav", Samples::S16);
    EXPECT_TRUE(outputs[0] == once + once) << outputs[0].size() << " bytes";
}

TEST_F(MediaPlayerTest, PlayWithoutWaitReturnsAndCloseDropsTheRest)
{
    makeCue(sourcePath("data/exorcism.wav"), {}, "cue.wav");
    player.setFileName("cue.wav");
    player.open();
    player.setWait(false);
    player.play();
    EXPECT_EQ(player.error(), 0);
    player.close();
    EXPECT_FALSE(player.isOpen());
    // How much arrived before the close depends on timing, so only the number of devices is
    // checked and not the samples.
    ASSERT_EQ(deviceOutputs().size(), 1u);
}

// A player that was never opened can be closed, even twice, and play reports through error()
// without throwing.
TEST_F(MediaPlayerTest, CommandsWithoutADeviceRaiseNothing)
{
    player.close();
    EXPECT_NO_THROW(player.play());
    EXPECT_NE(player.error(), 0);
    player.close();
    EXPECT_FALSE(player.isOpen());
}

TEST_F(MediaPlayerTest, DestroyingAnOpenPlayerReleasesTheFileAndDevice)
{
    makeCue(sourcePath("data/Uexcl.wav"), {}, "cue.wav");
    const int descriptors = openDescriptors();
    {
        // A player of its own in an inner block, so its destructor runs before the checks below;
        // the fixture's player lives until the test is over.
        TMediaPlayer local;
        local.setFileName("cue.wav");
        local.open();
        EXPECT_TRUE(local.isOpen());
        EXPECT_GT(openDescriptors(), descriptors);
    }
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(deviceOutputs().size(), 1u);
}

// Each case breaks one thing a cue needs; the repair puts it right for the next try.
struct Breakage
{
    const char *label;
    const char *alsaConfig;
    // A plain function pointer, so the lambdas in the table can capture nothing.
    void (*arrange)(); // makes cue.wav, or fails to
    const char *textPart; // a piece of the readable reason
};

void PrintTo(const Breakage &b, std::ostream *os) { *os << b.label; }

class MediaPlayerFailureTest : public MediaPlayerTest, public testing::WithParamInterface<Breakage>
{
};

TEST_P(MediaPlayerFailureTest, OpenRaisesAReadableErrorAndLeavesNothingOpen)
{
    const Breakage &b = GetParam();
    useAlsaConfig(b.alsaConfig);
    b.arrange();
    player.setFileName("cue.wav");
    // Counted after the arranging, which may open files of its own, so any difference later comes
    // from the player.
    const int descriptors = openDescriptors();
    const int opened = sound.devicesOpened();

    StderrCapture stderrText;
    try {
        // Lives only as long as the call to open, which in some of these cases could wait forever
        // instead of failing.
        Watchdog watchdog(std::string("opening the cue, ") + b.label);
        player.open();
        // FAIL leaves the test at once, so the repair below is tried only after a proper error.
        FAIL() << b.label << ": open succeeded";
    } catch (const EMCIDeviceError &e) {
        const std::string text = e.message();
        EXPECT_NE(text.find("cue.wav"), std::string::npos) << text;
        EXPECT_NE(text.find(b.textPart), std::string::npos) << text;
        EXPECT_NE(text.back(), '.') << "the error report adds the period: " << text;
    }
    EXPECT_EQ(stderrText.text(), "") << "the sound libraries stay quiet";
    EXPECT_FALSE(player.isOpen());
    EXPECT_EQ(openDescriptors(), descriptors);
    // One attempt at the device is allowed, for the cases where the file is fine, but no second
    // try.
    EXPECT_LE(sound.devicesOpened() - opened, 1);
    player.close();

    useAlsaConfig("alsa-file.conf");
    // The name may belong to a text, a pipe, a folder or a link by now, or to nothing. Remove
    // takes an empty folder too, deletes a link and not its target, and does not throw when
    // nothing is there.
    std::filesystem::remove("cue.wav");
    makeCue(sourcePath("data/Uexcl.wav"), {}, "cue.wav");
    playCue(player, "cue.wav");
    const std::vector<std::string> outputs = deviceOutputs();
    // A single output also shows that the failed open left none behind.
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_TRUE(outputs[0] == decodedSamples("cue.wav", Samples::S16));
}

// Where the exact reason is left open, as for a text or empty file, textPart stops after the colon
// and only the start of the message is checked.
INSTANTIATE_TEST_SUITE_P(Causes, MediaPlayerFailureTest,
    testing::Values(Breakage{"missing_file", "alsa-file.conf", [] {},
                        "Cannot open the sound file cue.wav: No such file"},
        Breakage{"text_file", "alsa-file.conf",
            [] { writeFile("cue.wav", "HANGMAN words, not a sound\r\n"); },
            "Cannot open the sound file cue.wav: "},
        Breakage{"empty_file", "alsa-file.conf", [] { writeFile("cue.wav", ""); },
            "Cannot open the sound file cue.wav: "},
        // Not a file to wait on: a pipe without a writer would hold the game for good.
        Breakage{"pipe", "alsa-file.conf", [] { makeSpecial("cue.wav", Special::Pipe); },
            "Cannot open the sound file cue.wav: File access denied"},
        Breakage{"folder", "alsa-file.conf", [] { makeSpecial("cue.wav", Special::Folder); },
            "Cannot open the sound file cue.wav: File access denied"},
        Breakage{"link_to_dev_zero", "alsa-file.conf",
            [] { makeSpecial("cue.wav", Special::ZeroDevice); },
            "Cannot open the sound file cue.wav: File access denied"},
        Breakage{"no_sound_card", "alsa-no-card.conf",
            [] { makeCue(sourcePath("data/Uexcl.wav"), {}, "cue.wav"); },
            "Cannot open the sound device for cue.wav: "},
        Breakage{"no_sound_server", "alsa-pulse.conf",
            [] {
                setenv("PULSE_SERVER", "unix:/nonexistent/native", 1);
                makeCue(sourcePath("data/Uexcl.wav"), {}, "cue.wav");
            },
            "Cannot open the sound device for cue.wav: "},
        Breakage{"unknown_device", "alsa-unknown.conf",
            [] { makeCue(sourcePath("data/Uexcl.wav"), {}, "cue.wav"); },
            "Cannot open the sound device for cue.wav: "}),
    [](const testing::TestParamInfo<Breakage> &info) { return info.param.label; });

// No extension is added to "cue", and "cue.wav" is not looked for in subdirectories. Both attempts
// throw without an output; the path with its folder then works.
TEST_F(MediaPlayerTest, TheNameIsTakenAsGivenFromTheCurrentDirectory)
{
    std::filesystem::create_directory("sub");
    makeCue(sourcePath("data/Uexcl.wav"), {}, "sub/cue.wav");
    player.setFileName("cue");
    EXPECT_THROW(player.open(), EMCIDeviceError);
    player.setFileName("cue.wav");
    EXPECT_THROW(player.open(), EMCIDeviceError);
    EXPECT_EQ(deviceOutputs().size(), 0u);

    playCue(player, "sub/cue.wav");
    EXPECT_EQ(deviceOutputs().size(), 1u);
}

TEST_F(MediaPlayerTest, TheNameIsFoundWithoutRegardToCase)
{
    // Two different sounds, so the output tells which file was opened. "USTART.WAV" comes first in
    // byte order because S, 0x53, is less than s, 0x73.
    makeCue(sourcePath("data/Uexcl.wav"), {}, "USTART.WAV");
    makeCue(sourcePath("data/rescue.wav"), {}, "Ustart.wav");
    playCue(player, "ustart.wav"); // the first variant in byte order
    playCue(player, "Ustart.wav"); // the exact name
    const std::vector<std::string> outputs = deviceOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_TRUE(outputs[0] == decodedSamples("USTART.WAV", Samples::S16));
    EXPECT_TRUE(outputs[1] == decodedSamples("Ustart.wav", Samples::S16));
}

} // namespace
