#pragma once

// Fits the process to its resource limits before the platform starts: the most open files it
// may have, and threads small enough to start in a small address space. Where the game cannot
// run at all it ends here, with one line naming the cause and exit code 1.
void meetResourceLimits();

// The fewest open files the game may be allowed and still play a round with sound.
inline constexpr unsigned long kFilesNeeded = 32;
