#include "platform/files/temporaries.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Names the machine whose process ids a temporary's name carries: its host, its boot and its
// process-id namespace, so that names made by several at once in one folder do not meet.
struct Machine
{
    std::string tag;
    bool known; // false: this machine cannot be told apart, so no process id of it is judged
};

const Machine &thisMachine()
{
    static const Machine machine = [] {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        std::string tag;
        for (const char c : std::string_view(host).substr(0, 32))
            tag += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || c == '-'
                ? c
                : '_';
        std::string boot;
        std::getline(std::ifstream("/proc/sys/kernel/random/boot_id"), boot);
        std::erase(boot, '-');
        struct stat pidNamespace = {};
        if (boot.size() == 32 && ::stat("/proc/self/ns/pid", &pidNamespace) == 0)
            return Machine{tag + "-" + boot + "-" + std::to_string(pidNamespace.st_ino), true};
        return Machine{tag + "-unknown" + std::to_string(std::random_device{}()), false};
    }();
    return machine;
}

// ".<name>.", then the machine, the process id and a serial number.
std::string temporaryPrefix(const std::string &base) { return "." + base + "."; }

// A save holds a lock on its temporary from its making until it is in place or removed, so a
// temporary that nobody holds is one that a save which died left, wherever it ran. The lock
// belongs to the open file, not the process: a second descriptor of this process does not free
// it on closing. Returns 0, or the errno (EAGAIN: held by someone else).
int lockWhole(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : (errno == EACCES ? EAGAIN : errno);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "<machine>.<pid>.<serial>": the machine and the process id, or nothing for another name.
std::optional<std::pair<std::string_view, long>> temporaryOwner(std::string_view rest)
{
    const auto serialDot = rest.rfind('.');
    if (serialDot == std::string_view::npos || serialDot + 1 == rest.size()
        || rest.find_first_not_of("0123456789", serialDot + 1) != std::string_view::npos)
        return std::nullopt;
    const auto pidDot = rest.rfind('.', serialDot - 1);
    if (pidDot == std::string_view::npos || pidDot == 0 || serialDot == 0)
        return std::nullopt;
    long pid = 0;
    const auto [end, ec] = std::from_chars(rest.data() + pidDot + 1, rest.data() + serialDot, pid);
    if (ec != std::errc() || end != rest.data() + serialDot || pid <= 0)
        return std::nullopt;
    return std::pair(rest.substr(0, pidDot), pid);
}

} // namespace

int createTemporary(
    const std::string &folder, const std::string &base, mode_t bits, std::string &path)
{
    static unsigned serial = 0;
    const std::string prefix = folder + "/" + temporaryPrefix(base) + thisMachine().tag + "."
        + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = prefix + std::to_string(++serial);
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, bits);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return -1;
        // Between the making and the lock another save may have found it unheld and removed
        // it: then the name no longer leads here, and the next name is tried.
        struct stat made = {};
        struct stat named = {};
        const int locked = lockWhole(fd, F_WRLCK);
        if (locked != EAGAIN && ::fstat(fd, &made) == 0 && ::lstat(path.c_str(), &named) == 0
            && sameFile(made, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void removeAbandonedTemporaries(const std::string &folder, const std::string &base)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = temporaryPrefix(base);
    const std::string &mine = thisMachine().tag;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix))
            continue;
        const auto owner = temporaryOwner(name.substr(prefix.size()));
        if (!owner)
            continue;
        const bool ours = thisMachine().known && owner->first == mine;
        const bool processGone =
            ours && ::kill(static_cast<pid_t>(owner->second), 0) != 0 && errno == ESRCH;
        if (ours && !processGone)
            continue;
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        short lockType = F_RDLCK;
        int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | flags);
        if (fd < 0 && errno == EACCES) {
            lockType = F_WRLCK;
            fd = ::openat(::dirfd(dir), entry->d_name, O_WRONLY | flags);
        }
        if (fd < 0)
            continue;
        struct stat opened = {};
        struct stat named = {};
        const int locked = lockWhole(fd, lockType);
        const bool unheld = locked == 0 || (locked != EAGAIN && processGone);
        if (unheld && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::fstatat(::dirfd(dir), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(opened, named))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}
