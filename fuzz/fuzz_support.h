/*
 * Supplies the expected results for the fuzz targets: one function splits bytes into lines, one
 * turns text into a 32-bit number, one lowers Windows-1252 text, and small helpers write and read
 * whole files in the current directory. The models are pure functions of their argument, so a
 * target can call them again on the same input and compare. File trouble and a failed comparison
 * both end in abort(), which libFuzzer reports together with the input that caused it. The
 * lower-case table is built once, on first use, and switches the process locale while it does so.
 */
#pragma once

// Slow, obviously-correct models of the game's text rules, and a scratch folder, for the
// fuzz targets to check the real code against.

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <iconv.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fuzz {

// Makes a fresh folder the current directory for the life of the process; a RAM disk when
// there is one, since some targets sync a file on every input.
inline void enterScratchFolder()
{
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    if (const char *tmp = std::getenv("TMPDIR"); tmp && access("/dev/shm", W_OK) != 0)
        base = tmp;
    // mkdtemp overwrites the six X characters inside this string, so chdir must read the same
    // buffer afterwards.
    std::string pattern = base + "/lettergrim-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
        std::perror("scratch folder");
        std::abort();
    }
}

inline void writeBytes(const char *name, const std::string &bytes)
{
    FILE *f = std::fopen(name, "wb");
    // fclose is checked too, because buffered bytes may reach the disk there and a full disk would
    // show up no earlier.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        std::abort();
}

inline std::string readBytes(const char *name)
{
    std::string bytes;
    FILE *f = std::fopen(name, "rb");
    if (!f)
        std::abort();
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

// Every line of the readable text; any line read after these is empty.
inline std::vector<std::string> referenceLines(const std::string &file)
{
    // Text ends at the first 0x1A byte. Without one, find gives npos and substr keeps the whole
    // file.
    const std::string text = file.substr(0, file.find('\x1a'));
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::string line;
        while (i < text.size() && text[i] != '\r') {
            // Bytes past the 255th are consumed but dropped, so a 300-byte line gives one line of
            // 255 and the next line starts after its CR.
            if (line.size() < 255)
                line += text[i];
            ++i;
        }
        lines.push_back(line);
        if (i < text.size()) {
            ++i; // the CR
            // A CR alone ends a line, while an LF without a CR before it stays in the line as an
            // ordinary character. "a\r\n" gives one line, not a second empty one, since the outer
            // loop stops at the end of the text.
            if (i < text.size() && text[i] == '\n')
                ++i;
        }
    }
    return lines;
}

inline std::string lineAt(const std::vector<std::string> &lines, std::size_t index)
{
    return index < lines.size() ? lines[index] : std::string();
}

// Accepts leading spaces, one optional sign, then decimal digits or "$" with hex digits. Anything
// after the digits, a trailing space included, makes the result nullopt.
inline std::optional<std::int32_t> referenceStrToInt(const std::string &text)
{
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    if (i < text.size() && text[i] == '$') {
        const std::string digits = text.substr(i + 1);
        // The limit counts leading zeros as well, so "$000000001" is rejected for its nine digits.
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        std::uint64_t pattern = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::nullopt;
            pattern = pattern * 16 + static_cast<std::uint64_t>(d);
        }
        // Hex is taken as a bit pattern, not a magnitude: "$FFFFFFFF" becomes -1. A minus sign
        // negates in two's complement, so "-$1" is -1 as well and "-$80000000" stays at the lowest
        // value.
        std::uint32_t bits = static_cast<std::uint32_t>(pattern);
        if (negative)
            bits = ~bits + 1;
        return static_cast<std::int32_t>(bits);
    }
    std::string digits = text.substr(i);
    if (digits.empty())
        return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // Drops leading zeros but keeps one digit: for "000" the search gives npos, the min picks 2,
    // and "0" is left.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // Compared as text: no arithmetic that could itself overflow.
    const std::string limit = negative ? "2147483648" : "2147483647";
    // Without leading zeros a longer text is a larger number, and texts of equal length sort as
    // their numbers do.
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    // At most ten digits get here, so stoll cannot overflow, and long long has room to negate
    // 2147483648.
    const long long magnitude = std::stoll(digits);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

inline std::string conversionMessage(const std::string &text)
{
    return "'" + text + "' is not a valid integer value";
}

// Windows-1252 lower case as the C library has it: each byte decoded by iconv, lowered by
// towlower under C.UTF-8 and encoded again. Bytes the code page leaves undefined stay as they are.
inline std::string referenceLower(std::string text)
{
    static const std::array<unsigned char, 256> lower = [] {
        std::array<unsigned char, 256> table{};
        // Copied into a string because a later setlocale call may overwrite the text it returned.
        const std::string previous = std::setlocale(LC_CTYPE, nullptr);
        iconv_t decode = iconv_open("WCHAR_T", "WINDOWS-1252");
        iconv_t encode = iconv_open("WINDOWS-1252", "WCHAR_T");
        if (!std::setlocale(LC_CTYPE, "C.UTF-8") || decode == iconv_t(-1)
            || encode == iconv_t(-1)) {
            std::fprintf(stderr, "the lower-case model needs C.UTF-8 and iconv's WINDOWS-1252\n");
            std::abort();
        }
        for (int byte = 0; byte < 256; ++byte) {
            // The byte maps to itself first, so either conversion failing below leaves it
            // unchanged. That also covers a lowered character that has no place in the code page.
            table[byte] = static_cast<unsigned char>(byte);
            char in = static_cast<char>(byte);
            wchar_t wide = 0;
            char *from = &in, *to = reinterpret_cast<char *>(&wide);
            std::size_t fromLeft = 1, toLeft = sizeof wide;
            if (iconv(decode, &from, &fromLeft, &to, &toLeft) == std::size_t(-1))
                continue;
            wchar_t lowered = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wide)));
            char out = 0;
            from = reinterpret_cast<char *>(&lowered), to = &out;
            fromLeft = sizeof lowered, toLeft = 1;
            if (iconv(encode, &from, &fromLeft, &to, &toLeft) != std::size_t(-1))
                table[byte] = static_cast<unsigned char>(out);
        }
        iconv_close(decode);
        iconv_close(encode);
        std::setlocale(LC_CTYPE, previous.c_str());
        return table;
    }();
    for (char &c : text)
        c = static_cast<char>(lower[static_cast<unsigned char>(c)]);
    return text;
}

// Bytes outside printable ASCII are written as \x and two hex digits, so arbitrary input stays
// readable in the log.
[[noreturn]] inline void failCheck(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "check failed: %s\n", what);
    for (unsigned char c : detail)
        std::fprintf(stderr, c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace fuzz
