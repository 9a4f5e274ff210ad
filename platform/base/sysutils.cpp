/*
 * Supplies I/O error texts, strict conversion between integers and text, and a random generator.
 * StrToInt either returns a value that fits 32 bits or throws through notAnInteger with the whole
 * original text. Randomize, RandSeed and Random share the single engine in generator(), which has
 * no locking.
 */
#include "platform/base/sysutils.h"

#include "platform/base/clock.h"

#include <charconv>
#include <random>

EInOutError::EInOutError(IoCode code)
    : Exception(ioErrorMessage(code))
    , m_code(code)
{
}

std::string ioErrorMessage(IoCode code)
{
    switch (code) {
    case IoCode::FileNotFound:
        return "File not found";
    case IoCode::InvalidFilename:
        return "Invalid filename";
    case IoCode::TooManyOpenFiles:
        return "Too many open files";
    case IoCode::FileAccessDenied:
        return "File access denied";
    case IoCode::InvalidDrive:
        return "Invalid drive";
    case IoCode::ReadBeyondEnd:
        return "Read beyond end of file";
    case IoCode::DiskFull:
        return "Disk full";
    case IoCode::InvalidNumericInput:
        return "Invalid numeric input";
    // Also reached by codes that have an enumerator but no text here: FileNotOpen gives "I/O error
    // 103".
    default:
        return "I/O error " + std::to_string(static_cast<int>(code));
    }
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void notAnInteger(const std::string &text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

std::mt19937 &generator()
{
    // Default construction uses a fixed seed, so Random repeats the same sequence on each run
    // until RandSeed or Randomize is called.
    static std::mt19937 engine;
    return engine;
}

} // namespace

std::int32_t StrToInt(const std::string &text)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    // Only spaces count as leading blanks; a tab is rejected like any other character.
    while (p != end && *p == ' ')
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Rejects empty text, blanks alone and a lone sign, and makes reading *p below valid.
    if (p == end)
        notAnInteger(text);

    if (*p == '$') {
        ++p;
        const std::ptrdiff_t digits = end - p;
        // Eight hex digits fill exactly 32 bits, so the shifts lose nothing; "$FFFFFFFF" is
        // accepted and gives -1.
        if (digits < 1 || digits > 8)
            notAnInteger(text);
        std::uint32_t pattern = 0;
        for (; p != end; ++p) {
            const int d = hexDigit(*p);
            if (d < 0)
                notAnInteger(text);
            pattern = pattern << 4 | static_cast<std::uint32_t>(d);
        }
        // The sign negates the 32-bit pattern, wrapping: "-$1" is -1, "-$80000000" stays.
        if (negative)
            pattern = 0u - pattern;
        return static_cast<std::int32_t>(pattern);
    }

    std::int64_t magnitude = 0;
    // The negative side reaches one further: "-2147483648" is valid, "2147483648" is not.
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9')
            notAnInteger(text);
        magnitude = magnitude * 10 + (*p - '0');
        // Checked after every digit, so magnitude cannot overflow 64 bits however long the text
        // is.
        if (magnitude > limit)
            notAnInteger(text);
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string IntToStr(std::int32_t value)
{
    // The longest result, "-2147483648", has 11 characters, and to_chars adds no terminator.
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

void Randomize() { RandSeed(current<Clock>().hundredthsSinceMidnight()); }

void RandSeed(std::uint32_t seed) { generator().seed(seed); }

std::int32_t Random(std::int32_t range)
{
    // The distribution requires its lower bound not to exceed its upper one.
    if (range <= 0)
        return 0;
    // Both bounds are inclusive, so Random(6) gives 0 to 5.
    return std::uniform_int_distribution<std::int32_t>(0, range - 1)(generator());
}
