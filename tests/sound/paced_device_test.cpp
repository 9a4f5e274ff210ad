/*
 * Measures how long plays really last, against a private PulseAudio server whose null sink
 * consumes sound at its natural speed. SetUp starts the server as a child process, waits for its
 * socket and only then points ALSA at it; TearDown stops it and removes its folder. The tests
 * compare elapsed time with the length of the sound file, for the media player and for dplayer,
 * and look at how a timer behaves after a cue has blocked it.
 */
#include "platform/audio/media_player.h"
#include "platform/widgets/controls.h"
#include "tests/support/sound_support.h"
#include "ui/form1.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// ALSA's file and null devices take samples as fast as they come. A PulseAudio server with a
// null sink plays them in real time, so it shows how long a play really lasts.

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class PacedDeviceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A socket's path holds at most 107 bytes, and TMPDIR may be long: the server's folder
        // is a short one of its own.
        std::string pattern = "/tmp/lettergrim-pulse-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        m_serverDir = pattern;
        const std::filesystem::path dir = m_serverDir;
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(dir / "runtime");
        // A runtime directory is expected to be open to its owner alone.
        std::filesystem::permissions(dir / "runtime", std::filesystem::perms::owner_all);
        const std::string socket = (dir / "native").string();

        // With -n the server skips its default script and loads just the two modules named here.
        // The idle time of -1 keeps it from exiting while no sound is playing.
        std::vector<std::string> args = {"pulseaudio", "--daemonize=no", "-n",
            "--use-pid-file=false", "--exit-idle-time=-1", "--no-cpu-limit=true",
            "--log-target=stderr", "--log-level=error", "--load=module-null-sink",
            "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
        // Its own home and runtime folders keep the server away from the settings and the running
        // server of whoever runs the test.
        std::vector<std::string> env = {"HOME=" + (dir / "home").string(),
            "XDG_RUNTIME_DIR=" + (dir / "runtime").string(),
            std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")};
        // These hold pointers into the strings of args and env, so neither vector may change
        // before the exec. Both lists must end in a null pointer.
        std::vector<char *> argv, envp;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string log = (dir / "pulse.log").string();

        m_server = fork();
        ASSERT_GE(m_server, 0);
        if (m_server == 0) {
            FILE *out = fopen(log.c_str(), "w");
            if (out) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            execvpe("pulseaudio", argv.data(), envp.data());
            // Standard error already leads to pulse.log if that could be opened, so this text ends
            // up in the reason given below.
            std::fprintf(stderr, "missing pulseaudio: %s\n", std::strerror(errno));
            // _exit, not exit: the child is a copy of the test process and must not run its exit
            // handlers or flush its buffers a second time.
            _exit(127);
        }

        const Clock::time_point start = Clock::now();
        while (!std::filesystem::exists(socket) && secondsSince(start) < 15) {
            // A server that has already ended will not make a socket, so the wait stops early. The
            // call has also reaped the child, and -1 keeps TearDown from signalling a process
            // number that may since belong to another process.
            if (waitpid(m_server, nullptr, WNOHANG) == m_server) {
                m_server = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!std::filesystem::exists(socket)) {
            const std::string why = std::filesystem::exists(log) ? readFile(log) : "";
            // On CI a missing server is a failure, so these tests cannot drop out unnoticed;
            // elsewhere they are skipped.
            if (inCi()) {
                FAIL() << "no PulseAudio server could be started: " << why;
            }
            GTEST_SKIP() << "no PulseAudio server could be started here: " << why;
        }
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        useAlsaConfig("alsa-pulse.conf");
    }

    void TearDown() override
    {
        // googletest runs TearDown after a failed or skipped SetUp too, so there may be no server
        // here. The test for a positive number matters, because kill with -1 would signal every
        // process the user may signal.
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            // Waiting for the end reaps the child and keeps the server from writing into the
            // folder while it is removed.
            waitpid(m_server, nullptr, 0);
        }
        unsetenv("PULSE_SERVER");
        if (!m_serverDir.empty()) {
            // With an error code remove_all reports a failure instead of throwing, so leftovers do
            // not fail the test.
            std::error_code ignored;
            std::filesystem::remove_all(m_serverDir, ignored);
        }
    }

    ScratchDir scratch;
    TMediaPlayer player;
    pid_t m_server = -1;
    std::filesystem::path m_serverDir;
};

// Times play alone, without the open and the close. It returns a value, so a player error is noted
// with EXPECT; an ASSERT would need a void function.
double playWaiting(TMediaPlayer &player, const std::string &name)
{
    player.setFileName(name);
    player.open();
    player.setWait(true);
    const Clock::time_point start = Clock::now();
    player.play();
    const double seconds = secondsSince(start);
    EXPECT_EQ(player.error(), 0) << name;
    player.close();
    return seconds;
}

// A file that cannot be read has length 0, which would make a comparison with it pass at once;
// most callers therefore assert a minimum length first.
double lengthOf(const std::string &name)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(name.c_str(), SFM_READ, &info);
    if (!file)
        return 0;
    sf_close(file);
    return static_cast<double>(info.frames) / info.samplerate;
}

TEST_F(PacedDeviceTest, PlayWithWaitReturnsOnlyOnceTheSoundHasEnded)
{
    for (const char *cue : {"ustart.wav", "exorcism.wav", "Uexcl.wav"}) {
        std::filesystem::copy_file(sourcePath(std::string("data/") + cue), cue);
        const double length = lengthOf(cue);
        ASSERT_GT(length, 0.1) << cue;
        // The 0.1 seconds allow for small differences in timing. There is no upper limit, since a
        // busy machine may make any play take longer.
        EXPECT_GE(playWaiting(player, cue), length - 0.1) << cue;
    }
    // Longer than the sound system holds in its buffers, so a play that stops waiting once
    // the last samples are handed over, not played, returns too soon here.
    makeCue(sourcePath("data/ustart.wav"), {.padSeconds = 2.5}, "long.wav");
    const double length = lengthOf("long.wav");
    ASSERT_GE(length, 3.0);
    EXPECT_GE(playWaiting(player, "long.wav"), length - 0.1);
}

TEST_F(PacedDeviceTest, DplayerWaitsForTheCueToEnd)
{
    std::filesystem::copy_file(sourcePath("data/exorcism.wav"), "exorcism.wav");
    TForm1 form;
    form.Timer1.setEnabled(false);
    const Clock::time_point start = Clock::now();
    form.dplayer("exorcism.wav");
    EXPECT_GE(secondsSince(start), lengthOf("exorcism.wav") - 0.1);
    EXPECT_FALSE(form.MediaPlayer1.isOpen());
}

TEST_F(PacedDeviceTest, ATimerDoesNotMakeUpTheTicksThatACueHeldBack)
{
    makeCue(sourcePath("data/ustart.wav"), {.padSeconds = 1.5}, "long.wav");
    ASSERT_GE(lengthOf("long.wav"), 2.0);

    TForm form;
    form.createWindow("Ticks", 0, 0, 200, 100);
    TTimer timer;
    std::vector<Clock::time_point> ticks;
    Clock::time_point cueEnd{};
    double cueSeconds = 0;
    // The first tick blocks inside its own handler for the whole cue, at least two seconds, while
    // about twenty ticks of 100 ms fall due.
    timer.OnTimer = [&](TObject *) {
        ticks.push_back(Clock::now());
        if (ticks.size() == 1) {
            cueSeconds = playWaiting(player, "long.wav");
            cueEnd = Clock::now();
        }
    };
    timer.create(form, 100);

    const Clock::time_point start = Clock::now();
    // The ten seconds start afresh when the cue ends, so a slow play does not use up the time
    // meant for the later ticks.
    while (ticks.size() < 4 && secondsSince(cueSeconds > 0 ? cueEnd : start) < 10)
        pumpEvents(10);
    timer.setEnabled(false);

    // Must stop the test here on failure, because the checks below index up to ticks[3].
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_GE(cueSeconds, 1.9);
    // The first tick after the cue may come at once; the next keeps the rhythm.
    EXPECT_GE(std::chrono::duration<double>(ticks[2] - cueEnd).count(), 0.05);
    // ticks[0] is the one that played the cue and ticks[1] the first after it. Half the interval
    // is asked for between later ticks: made-up ones would follow each other almost at once.
    EXPECT_GE(std::chrono::duration<double>(ticks[3] - ticks[2]).count(), 0.05);
}

} // namespace
