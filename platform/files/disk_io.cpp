/*
 * Hands the calls straight to the system, with errno left as they set it.
 */
#include "platform/files/disk_io.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

ssize_t DiskIo::pwrite(int fd, const void *data, std::size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

int DiskIo::fsync(int fd) { return ::fsync(fd); }

int DiskIo::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int DiskIo::reserve(int fd, off_t length)
{
    // KEEP_SIZE matters: a longer file would show zero bytes after its text.
    return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
}

int DiskIo::rename(const char *from, const char *to) { return std::rename(from, to); }
