#pragma once

#include <cstdint>
#include <exception>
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

// The runtime's I/O error codes. A code with no name of its own is shown as "I/O error <n>";
// from 1000 up it is 1000 plus a system error number that no classic code stands for.
enum class IoCode : int {
    FileNotFound = 2,
    InvalidFilename = 3,
    TooManyOpenFiles = 4,
    FileAccessDenied = 5,
    InvalidDrive = 15,
    WriteFault = 29,
    ReadFault = 30,
    ReadBeyondEnd = 100,
    DiskFull = 101,
    FileNotAssigned = 102,
    FileNotOpen = 103,
    FileNotOpenForInput = 104,
    FileNotOpenForOutput = 105,
    InvalidNumericInput = 106,
    SystemErrorBase = 1000,
};

class EInOutError : public Exception
{
public:
    explicit EInOutError(IoCode code);
    IoCode errorCode() const { return m_code; }

private:
    IoCode m_code;
};

class EMCIDeviceError : public Exception
{
public:
    using Exception::Exception;
};

// The message of an I/O error code: "File not found", ... "I/O error <n>" for unnamed codes.
std::string ioErrorMessage(IoCode code);

// Strict conversion: blanks, a sign, decimal or "$"-hex digits, nothing after.
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(const std::string &text);
std::string IntToStr(std::int32_t value);

// The runtime's random generator: one stream for the run.
void Randomize(); // re-seeds from the time of day (hours, minutes, seconds, hundredths)
void RandSeed(std::uint32_t seed);
std::int32_t Random(std::int32_t range); // uniform in 0 .. range-1; 0 when range <= 0
