#pragma once

#include <cstddef>
#include <sys/types.h>

// The calls through which a rewrite changes a file on disk, a seam (platform/base/seam.h): the
// rewrite makes them on current<DiskIo>(), which is this class, the system's own, unless a test
// has put a stand-in in force to fail a call as a full disk would or to end the process at one
// as a kill would. Each returns what the system call returns and sets errno alike.
class DiskIo
{
public:
    virtual ~DiskIo() = default;
    virtual ssize_t pwrite(int fd, const void *data, std::size_t size, off_t offset);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    // Claims the blocks for [0, length) without changing the file's size.
    virtual int reserve(int fd, off_t length);
    virtual int rename(const char *from, const char *to);
};
