/*
 * Checks which directory entry a name leads to when only its case differs, and what opening that
 * entry gives. The lookup is tested both directly through findFileName and through TextFile, whose
 * reset() must reach the same entry. Special files must be refused, while links to regular files
 * still open. The names are relative, so each test has its ScratchDir in place before it makes
 * anything.
 */
#include "platform/files/file_system.h"
#include "platform/files/text_file.h"
#include "tests/platform/base/io_code.h"
#include "tests/support/special_files.h"
#include "tests/support/test_support.h"
#include "tests/support/watchdog.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct CaseLookup
{
    const char *label;
    std::vector<std::string> present; // each file holds its own name as its one line
    std::string asked;
    // Equal to asked when nothing matches, in which case opening must fail.
    std::string found; // the name findFileName gives back
};

void PrintTo(const CaseLookup &c, std::ostream *os) { *os << c.label; }

class FileNameCaseTest : public testing::TestWithParam<CaseLookup>
{
protected:
    ScratchDir dir;
};

TEST_P(FileNameCaseTest, FindsTheExactNameFirstThenTheFirstVariantInByteOrder)
{
    const CaseLookup &c = GetParam();
    // Made for every case, so that those with a folder part can write there. No SUB is made, so
    // SUB/ustart.wav matches nothing.
    std::filesystem::create_directory("sub");
    for (const std::string &name : c.present)
        writeFile(name, name + "\r\n");

    EXPECT_EQ(findFileName(c.asked), c.found);
    TextFile file;
    file.assign(c.asked);
    // In no_near_miss the name given back is HANGMAN.txt, which was never written, so FileNotFound
    // is expected.
    const bool exists = std::filesystem::exists(c.found);
    EXPECT_EQ(ioCodeOf([&] { file.reset(); }), exists ? kNoError : IoCode::FileNotFound);
    if (exists) {
        // With several variants present, the line read tells which one was opened; a wrong pick
        // would open without an error.
        EXPECT_EQ(file.readLine(), c.found);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameCaseTest,
    testing::Values(CaseLookup{"exact", {"HANGMAN.txt"}, "HANGMAN.txt", "HANGMAN.txt"},
        CaseLookup{"lower_case_list", {"hangman.txt"}, "HANGMAN.txt", "hangman.txt"},
        CaseLookup{"upper_case_records", {"DONTOPEN.TXT"}, "dontopen.txt", "DONTOPEN.TXT"},
        CaseLookup{"exact_beats_variants", {"hangman.txt", "HANGMAN.txt", "Hangman.TXT"},
            "HANGMAN.txt", "HANGMAN.txt"},
        // 'H' < 'h' and 'A' < 'a' in byte order.
        CaseLookup{"several_variants", {"hangman.txt", "Hangman.TXT", "HANGMAN.TXT", "hANGMAN.txt"},
            "HANGMAN.txt", "HANGMAN.TXT"},
        CaseLookup{"no_near_miss", {"hangman.txt.bak", "hangman.tx", "hangman_txt"}, "HANGMAN.txt",
            "HANGMAN.txt"},
        CaseLookup{"folder_part_as_given", {"sub/Ustart.WAV"}, "sub/ustart.wav", "sub/Ustart.WAV"},
        CaseLookup{
            "folder_part_not_folded", {"sub/ustart.wav"}, "SUB/ustart.wav", "SUB/ustart.wav"},
        // Only A to Z fold: these are É and é in the names' UTF-8.
        CaseLookup{"other_letters_exact", {"\xC3\x89T\xC3\x89.wav"}, "\xC3\xA9t\xC3\xA9.wav",
            "\xC3\xA9t\xC3\xA9.wav"}),
    [](const testing::TestParamInfo<CaseLookup> &info) { return info.param.label; });

TEST(FileNameCaseLinks, AnExactEntryWinsEvenWhenItLeadsNowhere)
{
    ScratchDir dir;
    writeFile("hangman.txt", "x\r\n");
    // The target is never made, so exists(), which follows links, would deny this entry. A lookup
    // built on it would go on to hangman.txt and open that instead.
    std::filesystem::create_symlink("gone.txt", "HANGMAN.txt");
    EXPECT_EQ(findFileName("HANGMAN.txt"), "HANGMAN.txt");
    TextFile file;
    file.assign("HANGMAN.txt");
    EXPECT_EQ(ioCodeOf([&] { file.reset(); }), IoCode::FileNotFound);
}

class NotRegularFileTest : public testing::TestWithParam<Special>
{
protected:
    ScratchDir dir;
};

// Opening a pipe with no writer would wait for one for good.
TEST_P(NotRegularFileTest, IsRefusedAtOnceAsAccessDenied)
{
    Watchdog watchdog(std::string("reading a ") + specialName(GetParam()));
    const std::vector<std::pair<std::string, std::string>> ways = {
        {"dontopen.txt", "dontopen.txt"}, // by its own name
        {"DONTOPEN.TXT", "dontopen.txt"}, // found without regard to case
        {"target", "dontopen.txt"}, // through a link
    };
    for (const auto &[where, asked] : ways) {
        // A round ends by removing only where, so the link way leaves its link under asked.
        // Clearing the name first lets the ways stand in any order; remove() just returns false
        // when there is nothing.
        std::filesystem::remove(asked);
        makeSpecial(where, GetParam());
        if (where == "target")
            std::filesystem::create_symlink("target", asked);
        TextFile file;
        file.assign(asked);
        EXPECT_EQ(ioCodeOf([&] { file.reset(); }), IoCode::FileAccessDenied) << where;
        EXPECT_FALSE(file.isOpen());
        std::filesystem::remove(where);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotRegularFileTest,
    testing::Values(
        Special::Pipe, Special::Folder, Special::Socket, Special::ZeroDevice, Special::NullDevice),
    [](const testing::TestParamInfo<Special> &info) { return specialName(info.param); });

// What counts is the file a link leads to, not the link itself. From again.txt it takes two links
// to reach the table, and AGAIN.TXT needs the case match first.
TEST(RegularFileLinks, KeepWorking)
{
    ScratchDir dir;
    std::filesystem::create_directory("real");
    writeFile("real/table.txt", "500\r\nZembrik\r\n");
    std::filesystem::create_symlink("real/table.txt", "dontopen.txt");
    std::filesystem::create_symlink("dontopen.txt", "again.txt");
    for (const char *name : {"dontopen.txt", "again.txt", "AGAIN.TXT"}) {
        TextFile file;
        file.assign(name);
        file.reset();
        EXPECT_EQ(file.readLine(), "500") << name;
        EXPECT_EQ(file.readLine(), "Zembrik") << name;
        file.close();
    }
}

} // namespace
