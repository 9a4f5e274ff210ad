#pragma once

// The cue files, by bare name in the current directory.
inline constexpr const char *kCueStart = "ustart.wav";
inline constexpr const char *kCueHit = "Uexcl.wav";
inline constexpr const char *kCueMiss = "Uerror.wav";
inline constexpr const char *kCueLastGuess = "1alert.wav";
inline constexpr const char *kCueLoss = "exorcism.wav";
inline constexpr const char *kCueWin = "rescue.wav";
inline constexpr const char *kCueRecordCheer = "yeeha.wav"; // fastest time and wins in a row
inline constexpr const char *kCueGuessesRecord = "woohoo.wav";
