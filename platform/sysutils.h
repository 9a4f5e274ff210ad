#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

// The runtime's error classes. Handlers never catch them: the error report does.
class Exception : public std::exception
{
public:
    explicit Exception(std::string message)
        : m_message(std::move(message))
    {
    }
    const std::string &message() const { return m_message; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

class EInOutError : public Exception
{
public:
    explicit EInOutError(int code);
    int errorCode() const { return m_code; }

private:
    int m_code;
};

class EMCIDeviceError : public Exception
{
public:
    using Exception::Exception;
};

// The message of an I/O error code: "File not found" for 2, ... "I/O error %d" otherwise.
std::string ioErrorMessage(int code);

// Strict conversion: blanks, a sign, decimal or "$"-hex digits, nothing after.
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string &text);
std::string IntToStr(std::int32_t value);

// The runtime's random generator: one stream for the run.
void Randomize(); // re-seeds from the time of day (hours, minutes, seconds, hundredths)
void RandSeed(std::uint32_t seed);
std::int32_t Random(std::int32_t range); // uniform in 0 .. range-1; 0 when range <= 0

namespace random_testing {
// Stands in for the clock that Randomize reads; nullptr restores the real one.
void setTimeOfDay(std::function<std::uint32_t()> hundredthsSinceMidnight);
} // namespace random_testing
