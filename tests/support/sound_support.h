#pragma once

#include "tests/support/test_support.h"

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

// Converts a sound file with SoX into the current directory.
inline void soxConvert(
    const std::filesystem::path &from, const std::string &soxOptions, const std::string &to)
{
    const std::string command = "sox -D '" + from.string() + "' " + soxOptions + " '" + to + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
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
