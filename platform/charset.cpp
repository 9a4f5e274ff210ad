/*
 * Returns text unchanged in both directions and leaves letter case alone.
 */
#include "platform/charset.h"

std::string ansiToUtf8(const std::string &ansi) { return ansi; }
std::string utf8ToAnsi(const std::string &utf8) { return utf8; }
void AnsiLowerBuff(std::string &) { }
