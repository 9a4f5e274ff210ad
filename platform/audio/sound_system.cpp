/*
 * Forwards both calls to ALSA through the loaded function table, which must not be null because
 * neither method checks it.
 */
#include "platform/audio/sound_system.h"

#include "platform/audio/sound_libraries.h"

// Called only once TMediaPlayer::open has the libraries loaded.
int SoundSystem::openPlayback(snd_pcm_t **pcm, const char *name, int mode)
{
    return soundLibraries()->snd_pcm_open(pcm, name, SND_PCM_STREAM_PLAYBACK, mode);
}

long SoundSystem::writeFrames(snd_pcm_t *pcm, const void *frames, unsigned long count)
{
    return soundLibraries()->snd_pcm_writei(pcm, frames, count);
}
