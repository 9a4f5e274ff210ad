#include "platform/desktop/application.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct TitleCase
{
    std::string path;
    std::string title;
};

class ApplicationTitleTest : public testing::TestWithParam<TitleCase>
{
};

} // namespace

TEST_P(ApplicationTitleTest, NameWithoutFolderAndExtension)
{
    EXPECT_EQ(applicationTitleFor(GetParam().path), GetParam().title) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, ApplicationTitleTest,
    testing::Values(TitleCase{"/usr/bin/lettergrim", "lettergrim"},
        TitleCase{"LetterGrim.exe", "Lettergrim"}, TitleCase{"/opt/GAME/HANGMAN.EXE", "Hangman"},
        // Only the last dot starts the extension.
        TitleCase{"a.b.c", "a.b"}, TitleCase{"trailing.", "trailing"},
        // A dot in a folder's name is no extension, nor is a hidden file's leading dot.
        TitleCase{"/home/x.y/Game", "Game"}, TitleCase{"/tmp/.Hidden", ".hidden"},
        TitleCase{"", ""}, TitleCase{"/usr/bin/", ""},
        // The title is Windows-1252 text, lower-cased as such.
        TitleCase{"/x/\xC3\x89T\xC3\x89.bin", "\xC9t\xE9"},
        TitleCase{std::string(70, 'Q') + ".exe", "Q" + std::string(62, 'q')}));

TEST(DesktopIdentity, MatchesTheDesktopEntry)
{
    // Wayland's app id and the X11 window class come from these; the build names the entry
    // after the id, and its window class must be the X11 one.
    const std::string id = QGuiApplication::desktopFileName().toStdString();
    const std::filesystem::path entry =
        std::filesystem::path(LETTERGRIM_BINARY_DIR) / "dist" / (id + ".desktop");
    ASSERT_TRUE(std::filesystem::is_regular_file(entry)) << entry;
    EXPECT_NE(readFile(entry.string()).find("\nStartupWMClass=" + id + "\n"), std::string::npos);
    EXPECT_EQ(QCoreApplication::applicationName().toStdString(), id);
}
