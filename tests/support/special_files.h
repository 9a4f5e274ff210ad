#pragma once

#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Things that can stand under a file's name and are no regular file.
enum class Special { Pipe, Folder, Socket, ZeroDevice, NullDevice };

inline const char *specialName(Special kind)
{
    switch (kind) {
    case Special::Pipe:
        return "pipe";
    case Special::Folder:
        return "folder";
    case Special::Socket:
        return "socket";
    case Special::ZeroDevice:
        return "link_to_dev_zero";
    case Special::NullDevice:
        return "link_to_dev_null";
    }
    return "?";
}

inline void PrintTo(Special kind, std::ostream *os) { *os << specialName(kind); }

// A pipe has no writer and a socket no listener: a reader that waits would wait for good.
inline void makeSpecial(const std::string &name, Special kind)
{
    std::filesystem::remove(name);
    switch (kind) {
    case Special::Pipe:
        if (mkfifo(name.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo " + name);
        break;
    case Special::Folder:
        std::filesystem::create_directory(name);
        break;
    case Special::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (name.size() >= sizeof address.sun_path)
            throw std::runtime_error("socket name too long: " + name);
        name.copy(address.sun_path, name.size());
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound =
            fd >= 0 && bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (fd >= 0)
            close(fd);
        if (!bound)
            throw std::runtime_error("socket " + name);
        break;
    }
    case Special::ZeroDevice:
        std::filesystem::create_symlink("/dev/zero", name);
        break;
    case Special::NullDevice:
        std::filesystem::create_symlink("/dev/null", name);
        break;
    }
}

// A sparse file: each piece of data written at its offset, holes between and up to `size`.
inline void writeSparse(
    const std::string &name, const std::vector<std::pair<off_t, std::string>> &pieces, off_t size)
{
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool written = fd >= 0 && ftruncate(fd, size) == 0;
    for (const auto &[offset, bytes] : pieces)
        written = written
            && pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0)
        close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + name);
}
