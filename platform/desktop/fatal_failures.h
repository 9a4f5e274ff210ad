#pragma once

#include <string>

// Ends the game with one line on stderr naming the cause, and exit code 1.
[[noreturn]] void exitWithCause(const std::string &cause);

// Ends the game as above when Qt's message says that one of its threads did not start.
void endIfThreadFailed(const std::string &qtMessage);

// From here on, what Qt cannot go on from (a fatal message, a helper thread that does not start
// and would be waited for for ever, an exception that nothing caught) ends the game with one line
// naming the cause and exit code 1, instead of an abort that leaves a core file, or a hang.
void endOnFatalFailures();
