#pragma once

// A seam (platform/base/seam.h).

#include "platform/base/seam.h"

struct _snd_pcm; // ALSA's snd_pcm_t

// The sound system that media players open their devices on.
class SoundSystem
{
public:
    virtual ~SoundSystem() = default;
    // Opens the named PCM device for playback, as snd_pcm_open: 0 or a negative ALSA error.
    virtual int openPlayback(_snd_pcm **pcm, const char *name, int mode);
    // Hands frames to an open device, as snd_pcm_writei: how many it took, or a negative ALSA
    // error.
    virtual long writeFrames(_snd_pcm *pcm, const void *frames, unsigned long count);
};
