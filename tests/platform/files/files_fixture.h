#pragma once

#include "platform/files/text_file.h"
#include "tests/support/faulty_disk.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The records file that each test starts from.
inline const std::string kOld = "500\r\nZembrik\r\n2\r\nZembrik\r\n1\r\nZembrik\r\nold tail\r\n";

class TextFileWriteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        writeFile("dontopen.txt", kOld);
        file.assign("dontopen.txt");
    }
    // The game's way: read first, then re-create.
    void rewriteWith(const std::vector<std::string> &lines)
    {
        file.reset();
        file.rewrite();
        for (const auto &line : lines)
            file.writeLine(line);
        file.close();
    }

    ScratchDir dir;
    TextFile file;
};

// Ends a save of lines in a child process just before its nth change to the disk; false when
// the save finished before that.
inline bool saveDiesBefore(int nth, const std::vector<std::string> &lines, pid_t &pid)
{
    pid = fork();
    if (pid == 0) {
        FaultyDisk disk;
        disk.exitBefore(nth);
        TextFile file;
        file.assign("dontopen.txt");
        file.rewrite();
        for (const auto &line : lines)
            file.writeLine(line);
        file.close();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == FaultyDisk::kExitCode;
}
