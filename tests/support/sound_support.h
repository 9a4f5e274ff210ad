#pragma once

#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

// Points ALSA at one of the configurations beside these tests; ALSA reads it anew at the
// next open whenever the path changes.
inline void useAlsaConfig(const std::string &name)
{
    setenv("ALSA_CONFIG_PATH", sourcePath("tests/sound/" + name).c_str(), 1);
}

enum class Samples { S16, S32, Float };

// The bytes a device should receive for a whole file: libsndfile's own decoding of it.
inline std::string decodedSamples(const std::string &name, Samples kind)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(name.c_str(), SFM_READ, &info);
    if (!file) {
        ADD_FAILURE() << "libsndfile cannot read " << name;
        return {};
    }
    const size_t samples = static_cast<size_t>(info.frames * info.channels);
    std::string bytes;
    if (kind == Samples::S16) {
        std::vector<short> data(samples);
        bytes.assign(reinterpret_cast<const char *>(data.data()),
            sf_readf_short(file, data.data(), info.frames) * info.channels * sizeof(short));
    } else if (kind == Samples::S32) {
        std::vector<int> data(samples);
        bytes.assign(reinterpret_cast<const char *>(data.data()),
            sf_readf_int(file, data.data(), info.frames) * info.channels * sizeof(int));
    } else {
        std::vector<float> data(samples);
        bytes.assign(reinterpret_cast<const char *>(data.data()),
            sf_readf_float(file, data.data(), info.frames) * info.channels * sizeof(float));
    }
    sf_close(file);
    return bytes;
}

// How a test cue differs from the shipped one it is made from; zero keeps the source's.
struct CueFormat
{
    int encoding = 0; // an SF_FORMAT_ subtype, in a WAV file
    int channels = 0;
    int rate = 0; // a whole fraction of the source's
    double padSeconds = 0; // of silence at the end
};

// Writes a shipped cue into the current directory in another format, through libsndfile. Whole
// samples pass unchanged where the encoding holds them; a lower rate averages neighbours.
inline void makeCue(
    const std::filesystem::path &from, const CueFormat &format, const std::string &to)
{
    SF_INFO in{};
    SNDFILE *source = sf_open(from.c_str(), SFM_READ, &in);
    ASSERT_NE(source, nullptr) << from << ": " << sf_strerror(nullptr);
    std::vector<int> samples(static_cast<size_t>(in.frames * in.channels));
    const sf_count_t read = sf_readf_int(source, samples.data(), in.frames);
    sf_close(source);
    ASSERT_EQ(read, in.frames) << from;

    SF_INFO out{};
    out.channels = format.channels ? format.channels : in.channels;
    out.samplerate = format.rate ? format.rate : in.samplerate;
    out.format =
        SF_FORMAT_WAV | (format.encoding ? format.encoding : in.format & SF_FORMAT_SUBMASK);
    ASSERT_EQ(in.samplerate % out.samplerate, 0) << "rate " << out.samplerate;
    const int step = in.samplerate / out.samplerate;
    std::vector<int> converted;
    for (sf_count_t frame = 0; frame + step <= in.frames; frame += step) {
        for (int channel = 0; channel < out.channels; ++channel) {
            const int inChannel = std::min(channel, in.channels - 1);
            long long sum = 0;
            for (int i = 0; i < step; ++i)
                sum += samples[static_cast<size_t>((frame + i) * in.channels + inChannel)];
            converted.push_back(static_cast<int>(sum / step));
        }
    }
    converted.resize(
        converted.size() + static_cast<size_t>(format.padSeconds * out.samplerate) * out.channels);

    SNDFILE *target = sf_open(to.c_str(), SFM_WRITE, &out);
    ASSERT_NE(target, nullptr) << to << ": " << sf_strerror(nullptr);
    const sf_count_t frames = static_cast<sf_count_t>(converted.size()) / out.channels;
    const sf_count_t written = sf_writef_int(target, converted.data(), frames);
    sf_close(target);
    ASSERT_EQ(written, frames) << to;
}

// What the file device wrote, one file per device opened, in order.
inline std::vector<std::string> deviceOutputs()
{
    std::vector<std::string> outputs;
    for (int i = 0;; ++i) {
        char name[32];
        if (i == 0)
            snprintf(name, sizeof name, "cue.raw");
        else
            snprintf(name, sizeof name, "cue.raw.%04d", i);
        if (!std::filesystem::exists(name))
            return outputs;
        outputs.push_back(readFile(name));
    }
}

inline int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] auto &entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Collects what is written to the process's stderr while it lives.
class StderrCapture
{
public:
    StderrCapture()
        : m_saved(dup(2))
    {
        std::fflush(stderr);
        const int file = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        ::close(file);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    std::string text()
    {
        restore();
        return readFile("stderr.txt");
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    int m_saved;
};
