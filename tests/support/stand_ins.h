#pragma once

// Stand-ins for the person at the screen, the clock and the sound system, each in force for its
// own lifetime. Header only, with no test framework, so that the fuzz targets and the
// benchmarks use the same ones.

#include "platform/audio/sound_system.h"
#include "platform/base/clock.h"
#include "platform/widgets/person.h"

#include <cstdint>
#include <functional>
#include <utility>

// A box as a stand-in saw it: what it showed, and how many boxes were open with it, itself
// included (1 for a box opened from the message loop, 2 for one opened inside it, ...).
struct SeenBox : ShownBox
{
    int depth = 0;
};

// Answers a box from inside its nested loop once it is shown; mrNone closes it as the close box
// would.
using BoxScript = std::function<TModalResult(const SeenBox &box)>;

class ScriptedPerson : public Person
{
public:
    explicit ScriptedPerson(BoxScript script = {})
        : m_script(std::move(script))
    {
    }

    void answer(OpenBox &box) override
    {
        const SeenBox seen{box.shown(), ++m_open};
        box.whenWaiting([this, &box, seen] { box.press(m_script ? m_script(seen) : mrNone); });
        box.waitForAnswer();
        --m_open;
    }

    int openBoxes() const { return m_open; }

private:
    BoxScript m_script;
    int m_open = 0;
    Replace<Person> m_inForce{*this};
};

// Reads the time of day the test gives.
class ScriptedClock : public Clock
{
public:
    explicit ScriptedClock(std::function<std::uint32_t()> hundredthsSinceMidnight)
        : m_read(std::move(hundredthsSinceMidnight))
    {
    }

    std::uint32_t hundredthsSinceMidnight() override { return m_read(); }

private:
    std::function<std::uint32_t()> m_read;
    Replace<Clock> m_inForce{*this};
};

// The real sound system, counting the devices opened on it.
class CountingSoundSystem : public SoundSystem
{
public:
    int openPlayback(_snd_pcm **pcm, const char *name, int mode) override
    {
        ++m_opened;
        return SoundSystem::openPlayback(pcm, name, mode);
    }

    int devicesOpened() const { return m_opened; }

private:
    int m_opened = 0;
    Replace<SoundSystem> m_inForce{*this};
};
