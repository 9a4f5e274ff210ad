/*
 * Checks that a save through TextFile leaves a file as a rewrite in place would, and that a
 * process ending part-way leaves the old table or the new. In the first suite a Place arranges
 * folder and file, the file's facts are taken, the save runs in this process or in a child that
 * has become another user, and the facts are compared. In the second a child saves under a
 * FaultyDisk that ends it before its nth change, and the parent judges what is left, raising nth
 * until a save gets through. The first suite needs root.
 */
#include "platform/base/sysutils.h"
#include "platform/files/text_file.h"
#include "tests/platform/base/io_code.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/records.h"
#include "tests/support/test_support.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kNewLines = {"30", "Ada", "10", "Ada", "3", "Ada", "w"};

std::string textOf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

// Two players: the first owns the shared files, the second is a member of the first one's group.
constexpr uid_t kFirst = 4242;
// Also this player's own group id, so that group rights to the first player's files come from the
// extra group that saveAsSecondPlayer sets.
constexpr uid_t kSecond = 4243;

// The game's way: opened for reading first, then re-created.
IoCode save(const std::string &name, const std::vector<std::string> &lines)
{
    TextFile file;
    file.assign(name);
    return ioCodeOf([&] {
        // A missing file fails here with FileNotFound, before rewrite, which would create it.
        file.reset();
        file.rewrite();
        for (const auto &line : lines)
            file.writeLine(line);
        file.close();
    });
}

// The same save, made by the second player in a process of its own.
IoCode saveAsSecondPlayer(const std::string &name, const std::vector<std::string> &lines)
{
    // The pipe carries the whole code; an exit status keeps just 8 bits and is needed to tell how
    // the child itself fared.
    int result[2];
    if (pipe(result) != 0)
        return static_cast<IoCode>(-1);
    const pid_t child = fork();
    if (child == 0) {
        // Groups first, user last: once the user id is no longer 0 the process may not change its
        // groups. Setting real, effective and saved ids together leaves no way back to root.
        const gid_t groups[] = {kFirst};
        if (setgroups(1, groups) != 0 || setresgid(kSecond, kSecond, kSecond) != 0
            || setresuid(kSecond, kSecond, kSecond) != 0)
            _exit(2);
        const int code = static_cast<int>(save(name, lines));
        // _exit runs no destructors or exit handlers, so the fixture and gtest state copied by
        // fork are not torn down twice.
        _exit(write(result[1], &code, sizeof code) == sizeof code ? 0 : 3);
    }
    // With the parent's copy of the write end closed, read returns 0 if the child ends without
    // writing; with it open, read would wait for ever.
    close(result[1]);
    int code = -1;
    const bool told = read(result[0], &code, sizeof code) == sizeof code;
    close(result[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return told && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<IoCode>(code)
                                                                 : static_cast<IoCode>(-1);
}

// A POSIX access list in the form the kernel stores as an extended attribute.
std::string accessList(
    std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries)
{
    std::string list;
    // Appends the low byte first: put(2, 4) adds the bytes 2, 0, 0, 0. An entry takes 2 + 2 + 4 =
    // 8 bytes, so five entries make a list of 4 + 40 = 44.
    const auto put = [&list](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            list += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    put(2, 4); // version
    for (const auto &[tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return list;
}

// The kernel refuses a list whose entries are not in the order of these tags, or one that names a
// user but has no mask.
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

// The mask caps the rights of the named user and of the group, and shows as the group bits of the
// mode. So this list reads as 0664, the mode makeTable gives the file that gets it.
const std::string kFileAccessList = accessList({{kUserObj, 6, kNoId}, {kUser, 6, kFirst},
    {kGroupObj, 4, kNoId}, {kMask, 6, kNoId}, {kOther, 4, kNoId}});

void setAttribute(const std::string &path, const char *name, const std::string &value)
{
    if (setxattr(path.c_str(), name, value.data(), value.size(), 0) != 0)
        throw std::runtime_error(std::string("setxattr ") + name + " on " + path);
}

// A failed call gives nullopt, whether the attribute is absent or longer than 1024 bytes. The size
// is passed on because the value may hold zero bytes.
std::optional<std::string> attribute(const std::string &path, const char *name)
{
    char value[1024];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    if (size < 0)
        return std::nullopt;
    return std::string(value, static_cast<std::size_t>(size));
}

// What the file keeps or changes across a save.
struct Facts
{
    ino_t inode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
    std::optional<std::string> accessList;
};

Facts factsOf(const std::string &path)
{
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0)
        throw std::runtime_error("stat " + path);
    return {st.st_ino, st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink,
        attribute(path, "system.posix_acl_access")};
}

// The mode is set last and by chmod, so the umask has no say in it. Root can still put a table
// into a folder of 0555.
void makeFolder(const std::string &path, mode_t mode, uid_t owner = 0, gid_t group = 0)
{
    fs::create_directory(path);
    if (chown(path.c_str(), owner, group) != 0 || chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("folder " + path);
}

void makeTable(const std::string &path, mode_t mode, uid_t owner = 0, gid_t group = 0)
{
    writeFile(path, kDefaultTable);
    if (chown(path.c_str(), owner, group) != 0 || chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("table " + path);
}

// Where the save is made, and what the classic rewrite in place would have kept of the file.
struct Place
{
    const char *name;
    std::function<void()> arrange; // leaves "game/dontopen.txt", the file that holds the table
    const char *savedAs; // the name the save uses
    bool bySecondPlayer;
    bool keepsInode; // another name or another player would notice a new file
};

void PrintTo(const Place &place, std::ostream *out) { *out << place.name; }

const Place kPlaces[] = {
    {"own_file_in_own_folder",
        [] {
            makeFolder("game", 0755);
            makeTable("game/dontopen.txt", 0640);
        },
        "game/dontopen.txt", false, false},
    {"folder_not_writable",
        [] {
            // The second player may write the table, but may not add a file beside it or rename
            // one over it.
            makeFolder("game", 0555);
            makeTable("game/dontopen.txt", 0666, kFirst, kFirst);
        },
        "game/dontopen.txt", true, true},
    {"folder_not_writable_root",
        [] {
            // Root gets past the folder's mode, so a new file could be made here; the inode must
            // stay all the same.
            makeFolder("game", 0555);
            makeTable("game/dontopen.txt", 0644);
        },
        "game/dontopen.txt", false, true},
    {"link_into_folder_not_writable",
        [] {
            makeFolder("game", 0555);
            makeTable("game/dontopen.txt", 0666, kFirst, kFirst);
            makeFolder("mine", 0777, kSecond, kSecond);
            fs::create_symlink("../game/dontopen.txt", "mine/dontopen.txt");
        },
        "mine/dontopen.txt", true, true},
    {"group_members_file",
        [] {
            // A rename would be allowed here, but a new file would belong to the second player,
            // who cannot give it to the first. Writing goes through the group bits of 0664.
            makeFolder("game", 0777);
            makeTable("game/dontopen.txt", 0664, kFirst, kFirst);
        },
        "game/dontopen.txt", true, true},
    // The rename that a temporary needs is not the second player's to make here.
    {"others_file_in_sticky_folder",
        [] {
            makeFolder("game", 01777);
            makeTable("game/dontopen.txt", 0666, kFirst, kFirst);
        },
        "game/dontopen.txt", true, true},
    {"second_hard_link",
        [] {
            // With a new file under one name, the other name would go on showing the old table.
            makeFolder("game", 0755);
            makeTable("game/dontopen.txt", 0644);
            fs::create_hard_link("game/dontopen.txt", "game/other.txt");
        },
        "game/dontopen.txt", false, true},
    {"others_file_saved_by_root",
        [] {
            makeFolder("game", 0755);
            makeTable("game/dontopen.txt", 0660, kFirst, kFirst);
        },
        "game/dontopen.txt", false, false},
    {"new_files_take_the_folders_group",
        [] {
            // The setgid bit hands the folder's group to files made in it, while makeTable puts
            // the table in group 0; a replacement must end up in group 0 too.
            makeFolder("game", 02775, 0, kFirst);
            makeTable("game/dontopen.txt", 0644);
        },
        "game/dontopen.txt", false, false},
    {"file_with_an_access_list",
        [] {
            makeFolder("game", 0755);
            makeTable("game/dontopen.txt", 0664);
            setAttribute("game/dontopen.txt", "system.posix_acl_access", kFileAccessList);
            setAttribute("game/dontopen.txt", "user.note", "kept");
        },
        "game/dontopen.txt", false, false},
    // A new file there would be given the folder's default list; the table has none.
    {"folder_with_a_default_list",
        [] {
            makeFolder("game", 0755);
            makeTable("game/dontopen.txt", 0644);
            // Set once the table exists, since a file made later would take its access list from
            // here.
            setAttribute("game", "system.posix_acl_default", kFileAccessList);
        },
        "game/dontopen.txt", false, false},
};

// The plain TEST_F below shares this fixture and so must not call GetParam, which has no value
// there.
class RewritePlaceTest : public testing::TestWithParam<Place>
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            if (inCi()) {
                FAIL() << "CI runs as root: the other players' files need it";
            }
            GTEST_SKIP() << "needs root, to make files of other players and save as them";
        }
        // The second player has to pass through this folder, and is neither its owner nor in its
        // group.
        chmod(dir.path().c_str(), 0755);
    }

    ScratchDir dir;
};

// Wherever writing over the old table would work, the save works and the file keeps what such
// a rewrite keeps.
TEST_P(RewritePlaceTest, SaveSucceedsAndTheFileKeepsWhatARewriteInPlaceKeeps)
{
    const Place &place = GetParam();
    place.arrange();
    const Facts before = factsOf("game/dontopen.txt");
    const std::vector<std::string> folder = folderEntries("game");
    const std::optional<std::string> note = attribute("game/dontopen.txt", "user.note");

    const IoCode code = place.bySecondPlayer ? saveAsSecondPlayer(place.savedAs, kNewLines)
                                             : save(place.savedAs, kNewLines);
    ASSERT_EQ(code, kNoError);

    EXPECT_EQ(readFile("game/dontopen.txt"), textOf(kNewLines));
    const Facts after = factsOf("game/dontopen.txt");
    EXPECT_EQ(after.owner, before.owner);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.links, before.links);
    EXPECT_EQ(after.accessList, before.accessList);
    EXPECT_EQ(attribute("game/dontopen.txt", "user.note"), note);
    // False does not demand a new inode; it leaves the way of saving open.
    if (place.keepsInode) {
        EXPECT_EQ(after.inode, before.inode);
    }
    EXPECT_EQ(folderEntries("game"), folder) << "a stray file is left";
    if (fs::exists("game/other.txt")) {
        EXPECT_EQ(readFile("game/other.txt"), textOf(kNewLines));
    }
    if (fs::is_symlink(place.savedAs)) {
        EXPECT_EQ(fs::read_symlink(place.savedAs), "../game/dontopen.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, RewritePlaceTest, testing::ValuesIn(kPlaces),
    [](const auto &info) { return std::string(info.param.name); });

// The rules that a rewrite in place keeps, for the second player too.
TEST_F(RewritePlaceTest, MissingAndReadOnlyFilesAreRefusedAsBefore)
{
    makeFolder("game", 0777);
    EXPECT_EQ(saveAsSecondPlayer("game/dontopen.txt", kNewLines), IoCode::FileNotFound);
    EXPECT_EQ(folderEntries("game"), std::vector<std::string>{});

    // The second player can read but not write this file, while the folder would let a new one be
    // renamed over it: the refusal must heed the file's own mode.
    makeTable("game/dontopen.txt", 0644, kFirst, kFirst);
    EXPECT_EQ(saveAsSecondPlayer("game/dontopen.txt", kNewLines), IoCode::FileAccessDenied);
    // The mode alone would not stop root from writing, so the refusal has to come from a look at
    // the bits.
    makeTable("game/dontopen.txt", 0444);
    EXPECT_EQ(save("game/dontopen.txt", kNewLines), IoCode::FileAccessDenied);
    EXPECT_EQ(readFile("game/dontopen.txt"), kDefaultTable);
    EXPECT_EQ(folderEntries("game"), std::vector<std::string>{"dontopen.txt"});
}

enum class Path { Replace, InPlace };

struct Kill
{
    Path path;
    bool shorter; // the new table is shorter than the old, so a rewrite in place cuts the file
};

void PrintTo(const Kill &kill, std::ostream *out)
{
    *out << (kill.path == Path::Replace ? "replace" : "in_place")
         << (kill.shorter ? "_shorter" : "_longer");
}

class KilledRewriteTest : public testing::TestWithParam<Kill>
{
protected:
    ScratchDir dir;
};

// A save ended before each of its changes to the disk in turn, as a kill there would end it.
TEST_P(KilledRewriteTest, DeathBeforeAnyStepLeavesTheOldTableOrTheNew)
{
    const Kill &kill = GetParam();
    const std::vector<std::string> longLines = {"500", "Somebody With A Long Name", "2",
        "Somebody With A Long Name", "1", "Somebody With A Long Name", "w"};
    const std::vector<std::string> shortLines = {"9", "Al", "8", "Al", "7", "Al", "w"};
    const std::string oldText = textOf(kill.shorter ? longLines : shortLines);
    const std::vector<std::string> &newLines = kill.shorter ? shortLines : longLines;
    const std::string newText = textOf(newLines);
    writeFile("dontopen.txt", oldText);
    if (kill.path == Path::InPlace)
        fs::create_hard_link("dontopen.txt", "other.txt");

    int steps = 0;
    // The loop ends by itself: a save with 4 steps loses the children for nth 1 to 4, and the
    // fifth finds no step to die before, saves and exits with 0.
    for (int nth = 1;; ++nth) {
        const pid_t child = fork();
        if (child == 0) {
            FaultyDisk disk;
            disk.exitBefore(nth);
            _exit(save("dontopen.txt", newLines) == kNoError ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // Compared by tableLines, since a shorter rewrite in place that dies before the cut leaves
        // the 24 new bytes followed by the last 71 of the old 95.
        const std::string table = tableLines(readFile("dontopen.txt"));
        if (WEXITSTATUS(status) == 0) {
            EXPECT_EQ(readFile("dontopen.txt"), newText) << "the whole save";
            break;
        }
        ASSERT_EQ(WEXITSTATUS(status), FaultyDisk::kExitCode);
        ++steps;
        EXPECT_TRUE(table == oldText || table == newText)
            << "died before step " << nth << ", left:\n"
            << readFile("dontopen.txt");
        if (kill.path == Path::InPlace) {
            EXPECT_EQ(readFile("other.txt"), readFile("dontopen.txt"));
        }
        // Puts back the old text for the next round, but leaves the dead save's other files for
        // the last save to clear.
        writeFile("dontopen.txt", oldText);
    }
    // Guards against a FaultyDisk that sees too few calls, with which the loop would end early and
    // prove little.
    EXPECT_GE(steps, kill.path == Path::Replace ? 4 : 3) << "each change to the disk is a step";

    // Whatever the dead saves left beside the file, the next save clears it.
    ASSERT_EQ(save("dontopen.txt", newLines), kNoError);
    std::vector<std::string> expected = {"dontopen.txt"};
    if (kill.path == Path::InPlace)
        expected.push_back("other.txt");
    EXPECT_EQ(folderEntries("."), expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, KilledRewriteTest,
    testing::Values(Kill{Path::Replace, true}, Kill{Path::Replace, false},
        Kill{Path::InPlace, true}, Kill{Path::InPlace, false}),
    [](const auto &info) {
        std::ostringstream name;
        PrintTo(info.param, &name);
        return name.str();
    });

} // namespace
