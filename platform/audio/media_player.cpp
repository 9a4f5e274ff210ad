/*
 * Plays one sound file by decoding it with libsndfile and feeding the frames to an ALSA device.
 * open() assembles a local Device and moves it into m_device only when file and PCM are both
 * ready, so a throw leaves the player closed. play() then loops, passing each chunk from
 * Device::read to Device::write. Opening the PCM and writing frames go through the SoundSystem
 * seam, while the other library calls use the table behind sound(). m_error holds either a
 * libsndfile code or a negative ALSA or errno-style code.
 */
#include "platform/audio/media_player.h"

#include "platform/audio/sound_libraries.h"
#include "platform/audio/sound_system.h"
#include "platform/base/sysutils.h"
#include "platform/files/file_system.h"

#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Every call after the libraries loaded in TMediaPlayer::open, which fails where they cannot.
const SoundLibraries &sound() { return *soundLibraries(); }

void ignoreAlsaMessage(const char *, int, const char *, int, const char *, ...) { }

// ALSA prints its own complaints to stderr, e.g. on a machine with no sound card.
void silenceAlsa()
{
    // The handler is global to ALSA, so setting it once serves every player.
    static std::once_flag once;
    std::call_once(once, [] { sound().snd_lib_error_set_handler(ignoreAlsaMessage); });
}

// The player's error report appends the period itself.
std::string readable(std::string text)
{
    // "System error : No such file or directory." comes out as "No such file or directory".
    const std::string systemPrefix = "System error : ";
    if (text.rfind(systemPrefix, 0) == 0)
        text.erase(0, systemPrefix.size());
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    // Text that was empty, or nothing but periods, blanks and newlines, still yields a message.
    return text.empty() ? "Unknown error code" : text;
}

std::string alsaText(int err)
{
    const char *text = sound().snd_strerror(err);
    return readable(text ? text : "");
}

// How the decoded frames travel to the device: lossless for every encoding libsndfile reads.
enum class SampleKind { Short, Int, Float };

SampleKind sampleKindOf(const SF_INFO &info)
{
    switch (info.format & SF_FORMAT_SUBMASK) {
    // Reading these as short would drop the low bits of each sample.
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
        return SampleKind::Int;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
        return SampleKind::Float;
    default:
        return SampleKind::Short;
    }
}

snd_pcm_format_t alsaFormatOf(SampleKind kind)
{
    switch (kind) {
    case SampleKind::Int:
        return SND_PCM_FORMAT_S32;
    case SampleKind::Float:
        return SND_PCM_FORMAT_FLOAT;
    case SampleKind::Short:
        break;
    }
    return SND_PCM_FORMAT_S16;
}

// Room for a whole cue, so a sound server that takes its data in large blocks never runs dry.
constexpr unsigned kLatencyUs = 500000;
// The count is in frames, not samples: at 44100 Hz a chunk lasts about 46 ms.
constexpr sf_count_t kChunkFrames = 2048;

} // namespace

struct TMediaPlayer::Device
{
    SNDFILE *file = nullptr;
    SF_INFO info{};
    SampleKind kind = SampleKind::Short;
    snd_pcm_t *pcm = nullptr;

    // Either pointer may still be null, because open() can throw after only part of the Device is
    // set up.
    ~Device()
    {
        if (pcm)
            sound().snd_pcm_close(pcm);
        if (file)
            sound().sf_close(file);
    }

    // Decodes the next frames into buffer (4 bytes a sample is room for every kind).
    sf_count_t read(std::vector<std::int32_t> &buffer)
    {
        // Each call counts in frames and returns fewer than asked near the end of the file, then
        // 0.
        switch (kind) {
        case SampleKind::Int:
            return sound().sf_readf_int(file, buffer.data(), kChunkFrames);
        case SampleKind::Float:
            return sound().sf_readf_float(
                file, reinterpret_cast<float *>(buffer.data()), kChunkFrames);
        case SampleKind::Short:
            break;
        }
        return sound().sf_readf_short(file, reinterpret_cast<short *>(buffer.data()), kChunkFrames);
    }

    // A stereo Short frame takes 2 * 2 = 4 bytes, a stereo Int or Float frame 2 * 4 = 8.
    int bytesPerFrame() const { return info.channels * (kind == SampleKind::Short ? 2 : 4); }

    // Writes frames, recovering from underruns; returns 0 or a negative ALSA error.
    // Without blocking, stops quietly once the device's buffer is full.
    int write(const std::vector<std::int32_t> &buffer, sf_count_t frames, bool blocking)
    {
        const char *bytes = reinterpret_cast<const char *>(buffer.data());
        while (frames > 0) {
            snd_pcm_sframes_t written = current<SoundSystem>().writeFrames(pcm, bytes, frames);
            if (written == -EAGAIN && !blocking)
                return -EAGAIN;
            if (written < 0) {
                // After a successful recovery the loop offers the same frames again, since neither
                // bytes nor frames has moved. Errors that ALSA cannot recover from come back
                // negative and end the write.
                int err = sound().snd_pcm_recover(pcm, static_cast<int>(written), 1);
                if (err < 0)
                    return err;
                continue;
            }
            // The device may take only part of a chunk: 500 of 2048 stereo Short frames moves
            // bytes on by 2000 and leaves 1548 frames.
            bytes += written * bytesPerFrame();
            frames -= written;
        }
        return 0;
    }
};

TMediaPlayer::TMediaPlayer() = default;

// Defined here, where Device is complete, because unique_ptr needs the full type to delete it.
TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::create(TControl &parent, int left, int top, int width, int height)
{
    auto *button = new QToolButton;
    button->setText(QStringLiteral("Play"));
    attach(button, parent, left, top, width, height);
    // Nothing is connected to the button here; playback is driven by calls to play().
    button->hide();
}

void TMediaPlayer::setFileName(const std::string &name) { m_fileName = name; }

void TMediaPlayer::open()
{
    // Releases the previous file and device first, so reopening does not compete with the player's
    // own handle.
    close();
    m_error = 0;
    // This test has to come before silenceAlsa(), since sound() dereferences the table.
    if (!soundLibraries()) {
        m_error = SF_ERR_SYSTEM;
        throw EMCIDeviceError(
            "Cannot open the sound device for " + m_fileName + ": " + soundLibrariesFailure());
    }
    silenceAlsa();

    auto device = std::make_unique<Device>();
    const int fd = openRegularFile(m_fileName);
    if (fd < 0) {
        // Copied at once, because the string building below could change errno.
        const int err = errno;
        m_error = SF_ERR_SYSTEM;
        throw EMCIDeviceError("Cannot open the sound file " + m_fileName + ": "
            + (err == EACCES || err == EISDIR ? ioErrorMessage(IoCode::FileAccessDenied)
                                              : readable(std::strerror(err))));
    }
    device->file =
        sound().sf_open_fd(fd, SFM_READ, &device->info, SF_TRUE); // closes fd, also on failure
    if (!device->file) {
        // With no handle to ask, a null argument makes libsndfile report the failure of the last
        // open.
        m_error = sound().sf_error(nullptr);
        throw EMCIDeviceError("Cannot open the sound file " + m_fileName + ": "
            + readable(sound().sf_strerror(nullptr)));
    }
    device->kind = sampleKindOf(device->info);

    // Opened without blocking so that a busy device fails instead of waiting.
    int err = current<SoundSystem>().openPlayback(&device->pcm, "default", SND_PCM_NONBLOCK);
    if (err < 0) {
        // Keeps Device's destructor from closing a handle that was never opened.
        device->pcm = nullptr;
        m_error = err;
        throw EMCIDeviceError(
            "Cannot open the sound device for " + m_fileName + ": " + alsaText(err));
    }
    // Back to blocking, the mode play() expects to find; it switches to non-blocking only for a
    // play that does not wait.
    err = sound().snd_pcm_nonblock(device->pcm, 0);
    // The 1 lets ALSA resample, so a rate the hardware lacks can still be played.
    if (err >= 0)
        err = sound().snd_pcm_set_params(device->pcm, alsaFormatOf(device->kind),
            SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(device->info.channels),
            static_cast<unsigned>(device->info.samplerate), 1, kLatencyUs);
    // Covers a failure of either call above; the throw destroys the local Device and so closes
    // both handles.
    if (err < 0) {
        m_error = err;
        throw EMCIDeviceError("The sound device cannot play " + m_fileName + ": " + alsaText(err));
    }
    m_device = std::move(device);
}

void TMediaPlayer::play()
{
    // Taken and cleared before the device check, so a play that fails also uses up the request to
    // wait.
    const bool wait = m_wait;
    m_wait = false;
    m_error = 0;
    if (!m_device) {
        m_error = -EBADFD;
        return;
    }
    Device &d = *m_device;

    // Seeking by 0 from the current place only reads the position. In a 10000-frame file, position
    // 10000 rewinds to the start, while 6000 carries on from there.
    const sf_count_t position = sound().sf_seek(d.file, 0, SEEK_CUR);
    if (m_autoRewind && position >= d.info.frames)
        sound().sf_seek(d.file, 0, SEEK_SET);
    // A device that has played to its end stands drained; make it ready again.
    if (sound().snd_pcm_state(d.pcm) == SND_PCM_STATE_SETUP)
        sound().snd_pcm_prepare(d.pcm);

    if (!wait)
        sound().snd_pcm_nonblock(d.pcm, 1);
    // One 32-bit slot per sample: 2048 * 2 = 4096 slots for stereo.
    std::vector<std::int32_t> buffer(static_cast<size_t>(kChunkFrames * d.info.channels));
    for (;;) {
        const sf_count_t frames = d.read(buffer);
        // A count of 0 means either the end of the file or a decoding error, and only sf_error
        // tells them apart.
        if (frames <= 0) {
            if (sound().sf_error(d.file) != SF_ERR_NO_ERROR)
                m_error = sound().sf_error(d.file);
            break;
        }
        const int err = d.write(buffer, frames, wait);
        // A full buffer ends a play without waiting and is not recorded as an error.
        if (err == -EAGAIN)
            break;
        if (err < 0) {
            m_error = err;
            break;
        }
    }
    if (!wait) {
        // ALSA starts by itself only once its buffer is nearly full, so a shorter cue would sit
        // there silent without this start.
        if (sound().snd_pcm_state(d.pcm) == SND_PCM_STATE_PREPARED)
            sound().snd_pcm_start(d.pcm);
        sound().snd_pcm_nonblock(d.pcm, 0);
        return;
    }
    // Blocks until the queued frames have sounded and leaves the device in the SETUP state, which
    // the next play() prepares again.
    const int err = sound().snd_pcm_drain(d.pcm);
    // An earlier read or write error is kept in preference to one from draining.
    if (err < 0 && m_error == 0)
        m_error = err;
}

void TMediaPlayer::close() { m_device.reset(); }

bool TMediaPlayer::isOpen() const { return m_device != nullptr; }
