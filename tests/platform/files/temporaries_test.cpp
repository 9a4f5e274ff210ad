#include "tests/platform/files/files_fixture.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using TemporariesTest = TextFileWriteTest;

// A save clears each temporary that no save holds, whatever machine, boot or process-id
// namespace made it, and never one that a save holds while it writes.
TEST_F(TemporariesTest, SaveClearsTheTemporariesNobodyHolds)
{
    pid_t child = 0;
    ASSERT_TRUE(saveDiesBefore(3, {"killed mid-save"}, child));
    const std::vector<std::string> left = folderEntries();
    ASSERT_EQ(left.size(), 2u);
    const std::string dead = left[0];
    // ".dontopen.txt.<this machine>.<pid>.<serial>"
    const std::string pidPart = "." + std::to_string(child) + ".";
    const auto at = dead.rfind(pidPart);
    ASSERT_NE(at, std::string::npos) << dead;
    ASSERT_TRUE(dead.starts_with(".dontopen.txt.")) << dead;
    const std::string machine = dead.substr(14, at - 14);
    std::string boot;
    std::getline(std::ifstream("/proc/sys/kernel/random/boot_id"), boot);
    std::erase(boot, '-');
    EXPECT_NE(machine.find(boot), std::string::npos) << "the name tells this boot: " << dead;

    struct Case
    {
        std::string name;
        bool held; // a save writing it holds its lock
        bool kept;
    };
    const std::string me = "." + std::to_string(getpid()) + ".";
    const Case cases[] = {
        {dead, false, false},
        {".dontopen.txt.other-" + machine + pidPart + "1", false, false},
        {".dontopen.txt.other-" + machine + pidPart + "2", true, true},
        {".dontopen.txt.host-of-another-boot" + me + "3", false, false},
        {".dontopen.txt.host-of-another-boot" + me + "4", true, true},
        {".dontopen.txt." + machine + pidPart + "5", true, true},
        // A save of this machine whose process lives may be of a build that takes no lock.
        {".dontopen.txt." + machine + me + "77", false, true},
        {".dontopen.txt." + std::to_string(child) + ".1", false, true},
        {".dontopen.txt.notes", false, true},
    };
    std::vector<int> holds;
    std::vector<std::string> kept = {"dontopen.txt"};
    for (const Case &c : cases) {
        if (c.name != dead)
            writeFile(c.name, "another save");
        if (c.held) {
            // A lock of its own open file, as the other save takes it.
            const int fd = ::open(c.name.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0) << c.name;
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0) << c.name;
            holds.push_back(fd);
        }
        if (c.kept)
            kept.push_back(c.name);
    }
    rewriteWith({"next"});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(), kept);

    // Once their saves are gone, the next save clears them too.
    for (const int fd : holds)
        ::close(fd);
    rewriteWith({"after"});
    kept = {".dontopen.txt." + machine + me + "77", cases[7].name, ".dontopen.txt.notes",
        "dontopen.txt"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(folderEntries(), kept);
    EXPECT_EQ(readFile("dontopen.txt"), "after\r\n");
}

} // namespace
