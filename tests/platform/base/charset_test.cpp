#include "platform/base/charset.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

struct ByteCase
{
    const char *ansi;
    const char *utf8;
};

// The block where Windows-1252 differs from Latin-1, its undefined bytes and the edges.
constexpr ByteCase kBothWays[] = {
    {"abc", "abc"},
    {"\x7F", "\x7F"},
    {"\x80", "\xE2\x82\xAC"},
    {"\x81", "\xC2\x81"},
    {"\x82", "\xE2\x80\x9A"},
    {"\x83", "\xC6\x92"},
    {"\x8A", "\xC5\xA0"},
    {"\x8C", "\xC5\x92"},
    {"\x8D", "\xC2\x8D"},
    {"\x8E", "\xC5\xBD"},
    {"\x8F", "\xC2\x8F"},
    {"\x90", "\xC2\x90"},
    {"\x91", "\xE2\x80\x98"},
    {"\x96", "\xE2\x80\x93"},
    {"\x98", "\xCB\x9C"},
    {"\x99", "\xE2\x84\xA2"},
    {"\x9A", "\xC5\xA1"},
    {"\x9D", "\xC2\x9D"},
    {"\x9F", "\xC5\xB8"},
    {"\xA0", "\xC2\xA0"},
    {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
    {"\xFF", "\xC3\xBF"},
};

TEST(Charset, ConvertsTheWindowsBlockBothWays)
{
    for (const auto &c : kBothWays) {
        EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8) << c.utf8;
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    }
}

// Every byte against the C library's own table of the Windows character set (glibc's iconv,
// CP1252), which holds no byte of ours. The five bytes that table leaves undefined, the
// Windows platform maps to the control characters of the same number.
TEST(Charset, EveryByteMapsAsTheSystemsTableHasIt)
{
    iconv_t table = iconv_open("UTF-8", "CP1252");
    ASSERT_NE(table, reinterpret_cast<iconv_t>(-1))
        << "no CP1252 in iconv: " << std::strerror(errno);
    std::vector<int> undefined;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char *inPtr = &in, *outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(table, nullptr, nullptr, nullptr, nullptr);
        std::string expected;
        if (iconv(table, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            undefined.push_back(b);
            expected = {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))};
        } else {
            expected.assign(out, outPtr);
        }
        const std::string byte(1, in);
        EXPECT_EQ(ansiToUtf8(byte), expected) << "byte " << b;
        EXPECT_EQ(utf8ToAnsi(expected), byte) << "byte " << b;
    }
    iconv_close(table);
    EXPECT_EQ(undefined, (std::vector<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));
}

TEST(Charset, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(utf8ToAnsi(ansiToUtf8(all)), all);
}

// What Windows-1252 cannot hold, and what is not UTF-8 at all, comes out as "?".
// Cases of a kind share a row and its comment; newer clang-format would split the rows.
// clang-format off
constexpr ByteCase kToAnsi[] = {
    {"?", "\xC4\x80"}, // U+0100
    {"?", "\xC2\x80"}, // U+0080: the byte 0x80 is the euro sign
    {"?", "\xC2\x9E"}, // U+009E: 0x9E is z caron
    {"a?b",
        "a\xE4\xB8\xAD"
        "b"}, // a CJK character
    {"?", "\xF0\x9F\x98\x80"}, // beyond the basic plane
    {"?", "\xFF"}, {"?", "\x80"}, // stray continuation byte
    {"a?", "a\xC3"}, // cut short at the end
    {"??", "\xE2\x82"}, {"?(", "\xC3("}, {"??", "\xC0\xAF"}, // overlong
    {"???", "\xED\xA0\x80"}, // surrogate
    {"????", "\xF4\x90\x80\x80"}, // beyond U+10FFFF
};
// clang-format on

TEST(Charset, UnmappableAndInvalidBecomeQuestionMarks)
{
    for (const auto &c : kToAnsi)
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

TEST(Charset, KeepsNulBytes)
{
    const std::string text("a\0b", 3);
    EXPECT_EQ(ansiToUtf8(text), text);
    EXPECT_EQ(utf8ToAnsi(text), text);
}

TEST(AnsiLowerBuff, LowersLettersOfTheWindowsCharacterSet)
{
    struct LowerCase
    {
        const char *text;
        const char *lowered;
    };
    constexpr LowerCase kCases[] = {
        {"ABCXYZ", "abcxyz"},
        {"MiXeD", "mixed"},
        {"@[`{09", "@[`{09"},
        {"\xC0\xC9\xD6\xD8\xDE", "\xE0\xE9\xF6\xF8\xFE"},
        {"\xD7\xDF\xBF\xF7", "\xD7\xDF\xBF\xF7"}, // times sign, sharp s, inverted ?, divide
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF"},
        {"\x9A\x9C\x9E\xFF\xE0", "\x9A\x9C\x9E\xFF\xE0"},
        {"\x80\x8B\x8D\x9B", "\x80\x8B\x8D\x9B"},
    };
    for (const auto &c : kCases) {
        std::string text = c.text;
        AnsiLowerBuff(text);
        EXPECT_EQ(text, c.lowered) << c.text;
    }
}

} // namespace
