// How soon a cue reaches the sound device: from the call to the first block of samples
// accepted by ALSA, on ALSA's null device unless ALSA_CONFIG_PATH names another.

#include "bench/bench_support.h"
#include "platform/audio/sound_system.h"
#include "ui/form1.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool g_waitingForFirstWrite = false;
Clock::time_point g_cueAsked;
Clock::time_point g_firstWrite;

// The real sound system, which notes when the first block of samples after a cue was asked for
// is accepted.
class TimedWrites : public SoundSystem
{
public:
    long writeFrames(_snd_pcm *pcm, const void *frames, unsigned long count) override
    {
        const long written = SoundSystem::writeFrames(pcm, frames, count);
        if (g_waitingForFirstWrite && written > 0) {
            g_firstWrite = Clock::now();
            g_waitingForFirstWrite = false;
        }
        return written;
    }

private:
    Replace<SoundSystem> m_inForce{*this};
};

std::filesystem::path cueFolder()
{
    const auto folder = enterFolder("cues");
    for (const char *file : {"ustart.wav", "Uerror.wav", "HANGMAN.txt", "dontopen.txt"})
        copySourceFile(std::string("data/") + file, folder);
    // Read at the first open of a device; nothing in the run opens one before this. A
    // configuration given from outside (a sound server, say) is kept.
    setenv("ALSA_CONFIG_PATH", sourcePath("tests/sound/alsa-null.conf").c_str(), 0);
    return folder;
}

class LatencySamples
{
public:
    void arm()
    {
        g_cueAsked = Clock::now();
        g_waitingForFirstWrite = true;
    }
    void collect()
    {
        if (!g_waitingForFirstWrite)
            m_ms.push_back(
                std::chrono::duration<double, std::milli>(g_firstWrite - g_cueAsked).count());
        g_waitingForFirstWrite = false;
    }
    void report(benchmark::State &state)
    {
        if (m_ms.empty()) {
            state.SkipWithError("no sample reached the device");
            return;
        }
        std::sort(m_ms.begin(), m_ms.end());
        state.counters["first_write_ms_median"] = m_ms[m_ms.size() / 2];
        state.counters["first_write_ms_max"] = m_ms.back();
    }

private:
    TimedWrites m_writes;
    std::vector<double> m_ms;
};

// dplayer with the start cue: open the file and the device, play to the end, close.
void BM_CueStart(benchmark::State &state)
{
    TForm1 &form = benchForm();
    cueFolder();
    LatencySamples samples;
    for (auto _ : state) {
        samples.arm();
        form.dplayer("ustart.wav");
        samples.collect();
    }
    samples.report(state);
}
BENCHMARK(BM_CueStart)->Unit(benchmark::kMillisecond)->Iterations(20);

// The tick that evaluates a missed letter, from its start to the miss cue's first samples.
void BM_TickToMissCue(benchmark::State &state)
{
    TForm1 &form = benchForm();
    cueFolder();
    LatencySamples samples;
    for (auto _ : state) {
        state.PauseTiming();
        form.Csound.setChecked(false);
        form.startClick(nullptr);
        const std::string onBoard = form.state.word.substr(0, 12);
        char missed = 'a';
        while (onBoard.find(missed) != std::string::npos)
            ++missed;
        form.Csound.setChecked(true);
        form.state.guess.assign(1, missed);
        state.ResumeTiming();
        samples.arm();
        form.Timer1Timer(nullptr);
        samples.collect();
    }
    form.Csound.setChecked(false);
    samples.report(state);
}
BENCHMARK(BM_TickToMissCue)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
