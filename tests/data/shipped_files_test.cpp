/*
 * Checks the word list and the records table in the source tree as raw bytes, so that a wrong line
 * end or a stray character is caught before a game reads it. The WordList fixture splits the list
 * at CR LF anew for each test and keeps the count line apart from the words. The tests then look
 * at the count, the shape and order of the words, and what TextFile reads from a copy. The records
 * table is compared whole with kDefaultTable.
 */
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"
#include "tests/support/records.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

std::string readSource(const std::string &relative)
{
    std::ifstream in(sourcePath(relative), std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Splits on CR LF; a lone CR or LF is reported, since the game would read it as part of a line.
std::vector<std::string> crlfLines(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < bytes.size()) {
        // An unterminated rest is reported and left out: "3\r\nab" gives the single line "3".
        // Empty input gives no lines.
        const auto end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CR LF: " << bytes.substr(start, 40);
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    // A CR or LF still inside a piece had no partner: "a\r\r\n" leaves "a\r".
    for (const auto &line : lines) {
        if (line.find_first_of("\r\n\x1a") != std::string::npos)
            ADD_FAILURE() << "lone CR, LF or Ctrl-Z in line: " << line;
    }
    return lines;
}

std::set<std::string> blocklist()
{
    std::set<std::string> words;
    std::ifstream in(sourcePath("tools/wordlist_blocklist.txt"));
    EXPECT_TRUE(in);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            words.insert(line);
    }
    return words;
}

class WordList : public testing::Test
{
protected:
    void SetUp() override
    {
        lines = crlfLines(readSource("data/HANGMAN.txt"));
        // Stops before begin() + 1, which an empty vector does not allow.
        ASSERT_GE(lines.size(), 2u);
        words.assign(lines.begin() + 1, lines.end());
    }

    std::vector<std::string> lines;
    std::vector<std::string> words;
};

TEST_F(WordList, CountLineMatchesTheWordLines)
{
    EXPECT_EQ(lines[0], std::to_string(words.size())) << "the count is plain decimal";
    EXPECT_GE(words.size(), 2000u);
    // Only the low 16 bits of the count are taken, as a signed number.
    EXPECT_LE(words.size(), 32767u);
}

TEST_F(WordList, EveryWordIsPlayable)
{
    const std::regex playable("[a-z]{4,12}");
    const std::set<std::string> blocked = blocklist();
    // An empty set would match no word, and the check below would pass without testing anything.
    ASSERT_FALSE(blocked.empty());
    for (const auto &word : words) {
        EXPECT_TRUE(std::regex_match(word, playable)) << word;
        EXPECT_EQ(blocked.count(word), 0u) << word;
    }
}

TEST_F(WordList, IsSortedWithoutDuplicates)
{
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    // Equal words are neighbours only in a sorted list, so this relies on the check above.
    EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
}

TEST_F(WordList, ReadsBackThroughTheGamesReader)
{
    ScratchDir dir;
    writeFile("HANGMAN.txt", readSource("data/HANGMAN.txt"));
    TextFile file;
    file.assign("HANGMAN.txt");
    file.reset();
    ASSERT_EQ(StrToInt(file.readLine()), static_cast<int>(words.size()));
    for (const auto &word : words)
        ASSERT_EQ(file.readLine(), word);
    // Past the end of the file readLine gives an empty string instead of failing.
    EXPECT_EQ(file.readLine(), "");
    file.close();
}

TEST(RecordsFile, HoldsTheResetDefaultsByteForByte)
{
    EXPECT_EQ(readSource("data/dontopen.txt"), kDefaultTable);
}

} // namespace
