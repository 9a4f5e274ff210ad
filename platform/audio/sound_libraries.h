#pragma once

#include <alsa/asoundlib.h>
#include <sndfile.h>
#include <string>

// The parts of ALSA and libsndfile the player calls. They are loaded when the first cue opens,
// not when the game starts: the two, with the codecs libsndfile brings along, cost every start
// a few milliseconds before the window could show.
struct SoundLibraries
{
    decltype(&::snd_lib_error_set_handler) snd_lib_error_set_handler;
    decltype(&::snd_strerror) snd_strerror;
    decltype(&::snd_pcm_open) snd_pcm_open;
    decltype(&::snd_pcm_close) snd_pcm_close;
    decltype(&::snd_pcm_nonblock) snd_pcm_nonblock;
    decltype(&::snd_pcm_set_params) snd_pcm_set_params;
    decltype(&::snd_pcm_state) snd_pcm_state;
    decltype(&::snd_pcm_prepare) snd_pcm_prepare;
    decltype(&::snd_pcm_start) snd_pcm_start;
    decltype(&::snd_pcm_writei) snd_pcm_writei;
    decltype(&::snd_pcm_recover) snd_pcm_recover;
    decltype(&::snd_pcm_drain) snd_pcm_drain;
    decltype(&::sf_open_fd) sf_open_fd;
    decltype(&::sf_close) sf_close;
    decltype(&::sf_error) sf_error;
    decltype(&::sf_strerror) sf_strerror;
    decltype(&::sf_seek) sf_seek;
    decltype(&::sf_readf_short) sf_readf_short;
    decltype(&::sf_readf_int) sf_readf_int;
    decltype(&::sf_readf_float) sf_readf_float;
};

// Loads both libraries the first time; null where they cannot be loaded.
const SoundLibraries *soundLibraries();
// What is missing when soundLibraries() is null.
const std::string &soundLibrariesFailure();
