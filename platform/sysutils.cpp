/*
 * Integer and text conversions, I/O exceptions whose message is built from their code, and a
 * random source whose every draw is 0.
 */
#include "platform/sysutils.h"

EInOutError::EInOutError(int code) : Exception(ioErrorMessage(code)), m_code(code) { }
std::string ioErrorMessage(int code) { return "I/O error " + std::to_string(code); }
std::int32_t StrToInt(const std::string &text) { return std::stoi(text); }
std::string IntToStr(std::int32_t value) { return std::to_string(value); }
void Randomize() { }
void RandSeed(std::uint32_t) { }
std::int32_t Random(std::int32_t) { return 0; }
