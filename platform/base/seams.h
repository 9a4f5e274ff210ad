#pragma once

// Where the platform meets the person at the screen and the machine. Each seam is a class whose
// virtual functions the platform calls; the class itself is the real thing. A test derives a
// stand-in, puts it in force with Replace for as long as it needs it, and may call the base
// class to reach the real thing. Only the platform and the tests include this header.

#include "platform/widgets/dialogs.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct _snd_pcm; // ALSA's snd_pcm_t

namespace seam_detail {
template <typename Seam> Seam *&replacement()
{
    static Seam *seam = nullptr;
    return seam;
}
} // namespace seam_detail

// The implementation of a seam in force: the innermost Replace still alive, or the real one.
template <typename Seam> Seam &current()
{
    static Seam real;
    Seam *replacement = seam_detail::replacement<Seam>();
    return replacement ? *replacement : real;
}

// Puts a stand-in in force for its lifetime; replacements nest.
template <typename Seam> class Replace
{
public:
    explicit Replace(Seam &standIn)
        : m_previous(std::exchange(seam_detail::replacement<Seam>(), &standIn))
    {
    }
    ~Replace() { seam_detail::replacement<Seam>() = m_previous; }
    Replace(const Replace &) = delete;
    Replace &operator=(const Replace &) = delete;

private:
    Seam *m_previous;
};

// A message box as it appears on the screen.
struct ShownBox
{
    std::string caption;
    std::string text;
    TMsgDlgType type;
    std::vector<std::string> buttons;
};

// A message box on the screen, from the moment it is shown until it is answered.
class OpenBox
{
public:
    virtual const ShownBox &shown() const = 0;
    // Runs the box's nested loop, in which timers keep ticking, until the box is answered.
    virtual void waitForAnswer() = 0;
    // Calls `step` from inside that loop once it runs; never once the box has gone.
    virtual void whenWaiting(std::function<void()> step) = 0;
    // Presses the button that gives `result`; any other result closes the box as its close box
    // would. Does nothing once the box has closed.
    virtual void press(TModalResult result) = 0;

protected:
    ~OpenBox() = default;
};

// The person at the screen, who answers every message box.
class Person
{
public:
    virtual ~Person() = default;
    // Returns once the box is answered; the real person clicks, types or closes it.
    virtual void answer(OpenBox &box) { box.waitForAnswer(); }
};

// The clock that Randomize reads.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::uint32_t hundredthsSinceMidnight(); // local time
};

// The sound system that media players open their devices on.
class SoundSystem
{
public:
    virtual ~SoundSystem() = default;
    // Opens the named PCM device for playback, as snd_pcm_open: 0 or a negative ALSA error.
    virtual int openPlayback(_snd_pcm **pcm, const char *name, int mode);
};
