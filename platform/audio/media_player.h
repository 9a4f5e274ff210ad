#pragma once

#include "platform/widgets/controls.h"

#include <memory>
#include <string>

// Plays one sound file by name: opens a device for it, plays it, closes it.
// The file is decoded with libsndfile and played on ALSA's default PCM device.
class TMediaPlayer : public TControl
{
public:
    TMediaPlayer();
    ~TMediaPlayer(); // closes a device still open
    void create(TControl &parent, int left, int top, int width, int height);

    void setFileName(const std::string &fileName);
    const std::string &fileName() const { return m_fileName; }
    void setAutoRewind(bool autoRewind) { m_autoRewind = autoRewind; }
    // The next play() returns only once its sound has ended; cleared by that play.
    void setWait(bool wait) { m_wait = wait; }

    // Throws EMCIDeviceError naming the file and what failed, the file or the sound device.
    void open();
    // Failures are recorded in error(), not raised.
    void play();
    // A no-op without an open device; failures are recorded, not raised.
    void close();
    bool isOpen() const;
    int error() const { return m_error; }

private:
    struct Device;
    std::unique_ptr<Device> m_device;
    std::string m_fileName;
    bool m_autoRewind = true;
    bool m_wait = false;
    int m_error = 0;
};
