#pragma once

#include <string>

// Fits the process to its resource limits before the platform starts: the most open files it
// may have, and threads small enough to start in a small address space. Where the game cannot
// run at all it ends here, with one line naming the cause and exit code 1.
void meetResourceLimits();

// From here on, what Qt cannot go on from (a fatal message, a helper thread that does not start
// and would be waited for for ever, an exception that nothing caught) ends the game with one line
// naming the cause and exit code 1, instead of an abort that leaves a core file, or a hang.
void endOnFatalFailures();

// Ends the game as above when Qt's message says that one of its threads did not start.
void endIfThreadFailed(const std::string &qtMessage);

// The fewest open files the game may be allowed and still play a round with sound.
inline constexpr unsigned long kFilesNeeded = 32;
