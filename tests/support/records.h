#pragma once

// The records file as the tests write it and expect it back. Header only, so that the fuzz
// targets share it.

#include <string>

// The records file's last line, line break included.
inline const std::string kWarningLine =
    "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE\r\n";

// A whole records file: each record's value and its holder's name, then the warning line.
inline std::string recordsTable(const std::string &time, const std::string &guesses,
    const std::string &run, const std::string &name = "Zembrik")
{
    return time + "\r\n" + name + "\r\n" + guesses + "\r\n" + name + "\r\n" + run + "\r\n" + name
        + "\r\n" + kWarningLine;
}

// The table the game ships with.
inline const std::string kDefaultTable = recordsTable("500", "2", "1");
// Records that no round can beat, for tests about something else.
inline const std::string kUnbeatableTable = recordsTable("1", "10", "2147483647");
