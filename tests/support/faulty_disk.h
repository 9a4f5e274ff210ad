#pragma once

#include "platform/base/seam.h"
#include "platform/files/disk_io.h"

#include <cerrno>
#include <functional>
#include <unistd.h>
#include <vector>

// Stands in for the disk while it lives (in force from its construction to its destruction). Every
// call that changes a file passes through its script, which may fail it, cut a write short, or end
// the process right before it as a kill would; the calls made are listed in `calls`.
class FaultyDisk : public DiskIo
{
public:
    enum class Call { Write, Sync, Truncate, Reserve, Rename };
    struct Step
    {
        Call call;
        int nth; // among the calls of its kind, from 1
        int index; // among all calls, from 1
    };
    struct Act
    {
        enum { Pass, Fail, Short, Exit } what = Pass;
        int err = 0;
    };
    static constexpr int kExitCode = 75; // what a process ended by the script exits with

    FaultyDisk() = default;
    FaultyDisk(const FaultyDisk &) = delete;
    FaultyDisk &operator=(const FaultyDisk &) = delete;

    std::function<Act(const Step &)> script = [](const Step &) { return Act{}; };
    std::vector<Call> calls;

    // Every call of one kind fails, as on a disk that stays full or broken.
    void failEvery(Call call, int err)
    {
        script = [=](const Step &step) { return step.call == call ? Act{Act::Fail, err} : Act{}; };
    }
    // Only the nth call of one kind fails.
    void failOnce(Call call, int nth, int err)
    {
        script = [=](const Step &step) {
            return step.call == call && step.nth == nth ? Act{Act::Fail, err} : Act{};
        };
    }
    // The process ends just before its index-th call.
    void exitBefore(int index)
    {
        script = [=](const Step &step) { return step.index == index ? Act{Act::Exit} : Act{}; };
    }

    ssize_t pwrite(int fd, const void *data, std::size_t size, off_t offset) override
    {
        const Act act = next(Call::Write);
        if (act.what == Act::Fail)
            return failWith(act.err);
        if (act.what == Act::Short && size > 1)
            size /= 2;
        return DiskIo::pwrite(fd, data, size, offset);
    }
    int fsync(int fd) override { return pass(Call::Sync) ? DiskIo::fsync(fd) : -1; }
    int ftruncate(int fd, off_t length) override
    {
        return pass(Call::Truncate) ? DiskIo::ftruncate(fd, length) : -1;
    }
    int reserve(int fd, off_t length) override
    {
        return pass(Call::Reserve) ? DiskIo::reserve(fd, length) : -1;
    }
    int rename(const char *from, const char *to) override
    {
        return pass(Call::Rename) ? DiskIo::rename(from, to) : -1;
    }

private:
    Act next(Call call)
    {
        int nth = 1;
        for (const Call made : calls)
            nth += made == call;
        calls.push_back(call);
        const Act act = script(Step{call, nth, static_cast<int>(calls.size())});
        if (act.what == Act::Exit)
            _exit(kExitCode);
        return act;
    }
    bool pass(Call call)
    {
        const Act act = next(call);
        if (act.what != Act::Fail)
            return true;
        failWith(act.err);
        return false;
    }
    static int failWith(int err)
    {
        errno = err;
        return -1;
    }

    Replace<DiskIo> m_inForce{*this};
};
