#pragma once

#include <string>

// Game text is Windows-1252 bytes. These convert at the edges where UTF-8 is needed.
std::string ansiToUtf8(const std::string &ansi);
// Characters that Windows-1252 cannot hold become "?".
std::string utf8ToAnsi(const std::string &utf8);

// Lower-cases in place as the Windows character set does: A-Z and the accented capitals.
void AnsiLowerBuff(std::string &text);
