/*
 * Loads ALSA and libsndfile at run time and fills one table of function pointers from them. The
 * first call to either public function runs load(), and its result, good or bad, is kept for the
 * rest of the run. Callers must check soundLibraries() for null before using the table.
 */
#include "platform/audio/sound_libraries.h"

#include <dlfcn.h>

namespace {

struct Loaded
{
    SoundLibraries functions{};
    std::string failure;
    bool ok = false;
};

template <typename Function> bool resolve(void *library, const char *name, Function &slot)
{
    slot = reinterpret_cast<Function>(::dlsym(library, name));
    return slot != nullptr;
}

Loaded load()
{
    Loaded l;
    void *alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    // Skipped when ALSA failed, so dlerror() below still describes that first failure.
    void *sndfile = alsa ? ::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!alsa || !sndfile) {
        const char *why = ::dlerror();
        l.failure = why ? why : "a sound library is missing";
        return l;
    }
    SoundLibraries &f = l.functions;
    // The chain stops at the first missing name, which is therefore the one dlerror() reports.
    const bool all = resolve(alsa, "snd_lib_error_set_handler", f.snd_lib_error_set_handler)
        && resolve(alsa, "snd_strerror", f.snd_strerror)
        && resolve(alsa, "snd_pcm_open", f.snd_pcm_open)
        && resolve(alsa, "snd_pcm_close", f.snd_pcm_close)
        && resolve(alsa, "snd_pcm_nonblock", f.snd_pcm_nonblock)
        && resolve(alsa, "snd_pcm_set_params", f.snd_pcm_set_params)
        && resolve(alsa, "snd_pcm_state", f.snd_pcm_state)
        && resolve(alsa, "snd_pcm_prepare", f.snd_pcm_prepare)
        && resolve(alsa, "snd_pcm_start", f.snd_pcm_start)
        && resolve(alsa, "snd_pcm_writei", f.snd_pcm_writei)
        && resolve(alsa, "snd_pcm_recover", f.snd_pcm_recover)
        && resolve(alsa, "snd_pcm_drain", f.snd_pcm_drain)
        && resolve(sndfile, "sf_open_fd", f.sf_open_fd) && resolve(sndfile, "sf_close", f.sf_close)
        && resolve(sndfile, "sf_error", f.sf_error)
        && resolve(sndfile, "sf_strerror", f.sf_strerror) && resolve(sndfile, "sf_seek", f.sf_seek)
        && resolve(sndfile, "sf_readf_short", f.sf_readf_short)
        && resolve(sndfile, "sf_readf_int", f.sf_readf_int)
        && resolve(sndfile, "sf_readf_float", f.sf_readf_float);
    if (!all) {
        const char *why = ::dlerror();
        l.failure = why ? why : "a sound library lacks a function";
        return l;
    }
    l.ok = true;
    return l;
}

const Loaded &loaded()
{
    // Initialised once, even with several threads calling, and a failed load is not retried. The
    // libraries are not closed, so the pointers stay valid.
    static const Loaded once = load();
    return once;
}

} // namespace

// A failed load can leave the table partly filled, so it is handed out only when ok is set.
const SoundLibraries *soundLibraries() { return loaded().ok ? &loaded().functions : nullptr; }

const std::string &soundLibrariesFailure() { return loaded().failure; }
