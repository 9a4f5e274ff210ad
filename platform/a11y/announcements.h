#pragma once

#include <string>

// Says the Windows-1252 text to screen readers at once, wherever the focus is.
void announce(const std::string &text);
// The last text announced, empty before the first.
std::string lastAnnouncement();
