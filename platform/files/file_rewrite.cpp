#include "platform/files/file_rewrite.h"

#include "platform/base/seam.h"
#include "platform/files/disk_io.h"
#include "platform/files/file_system.h"
#include "platform/files/temporaries.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns 0 or the errno of the failure.
int syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0; // the rename has happened; a folder we may not open cannot be synced
    const int err = current<DiskIo>().fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err == EINVAL ? 0 : err;
}

// Returns 0 or the errno of the failure; `written` counts the bytes that reached the file.
int writeWhole(int fd, const std::string &text, std::size_t &written)
{
    written = 0;
    while (written < text.size()) {
        const ssize_t n = current<DiskIo>().pwrite(
            fd, text.data() + written, text.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

bool fullDisk(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

std::optional<std::vector<std::string>> attributeNames(int fd)
{
    for (;;) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue; // grew in between
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', start);
            names.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return names;
    }
}

std::optional<std::string> attributeValue(int fd, const std::string &name)
{
    for (;;) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// Gives `to` exactly the extended attributes of `from`, access lists and labels among them.
bool copyExtendedAttributes(int from, int to)
{
    const auto wanted = attributeNames(from);
    const auto present = attributeNames(to);
    if (!wanted || !present)
        return false;
    for (const std::string &name : *present)
        if (std::find(wanted->begin(), wanted->end(), name) == wanted->end()
            && fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string &name : *wanted) {
        const auto value = attributeValue(from, name);
        if (!value)
            return false;
        if (attributeValue(to, name) != value
            && fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    return true;
}

// The attributes that chattr sets (no-dump, no-copy-on-write, ...), where the file system has
// them.
bool sameFlags(int a, int b)
{
    int flagsA = 0;
    int flagsB = 0;
    const bool hasA = ioctl(a, FS_IOC_GETFLAGS, &flagsA) == 0;
    const bool hasB = ioctl(b, FS_IOC_GETFLAGS, &flagsB) == 0;
    if (!hasA || !hasB)
        return hasA == hasB;
    return ((flagsA ^ flagsB) & FS_FL_USER_MODIFIABLE) == 0;
}

// The temporary of an unfinished replace: closed and removed unless it was put in place.
class Temporary
{
public:
    Temporary(int fd, std::string path)
        : m_fd(fd)
        , m_path(std::move(path))
    {
    }
    ~Temporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        if (m_holder >= 0)
            ::close(m_holder);
    }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    const std::string &path() const { return m_path; }
    // Closed to learn of a late write error; a second descriptor keeps the lock until the end.
    int close()
    {
        m_holder = ::dup(m_fd);
        return ::close(std::exchange(m_fd, -1));
    }
    void release() { m_path.clear(); }

private:
    int m_fd;
    std::string m_path;
    int m_holder = -1;
};

} // namespace

int FileRewrite::start(const std::string &path)
{
    drop();
    // A file-size limit should fail the write, reported as a full disk, not end the game.
    static const bool limitSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    (void)limitSignalIgnored;

    // Write through a symbolic link to the file it names, and keep the link.
    m_target = findFileName(path);
    struct stat st = {};
    if (::lstat(m_target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = ::realpath(m_target.c_str(), nullptr);
        if (!real)
            return errno;
        m_target = real;
        std::free(real);
    }
    bool exists = true;
    if (::stat(m_target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
        exists = false;
    }
    const std::string folder = folderOf(m_target);
    struct stat folderStatus = {};
    if (::stat(folder.c_str(), &folderStatus) != 0)
        return errno;
    // Root may write anywhere; a folder without write bits still gets no new files.
    const bool folderWritable = (folderStatus.st_mode & kAnyWrite) != 0
        && faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (!exists) {
        if (!folderWritable)
            return EACCES;
        m_replaceable = true;
        return 0;
    }

    if (S_ISDIR(st.st_mode))
        return EISDIR;
    // Nothing but a regular file is opened: a named pipe would block, a device holds no text.
    if (!S_ISREG(st.st_mode))
        return EACCES;
    // Root may write anything; a read-only file is refused all the same.
    if ((st.st_mode & kAnyWrite) == 0)
        return EACCES;
    const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    m_fd = ::open(m_target.c_str(), O_RDWR | flags);
    m_readable = m_fd >= 0;
    if (m_fd < 0 && errno == EACCES)
        m_fd = ::open(m_target.c_str(), O_WRONLY | flags);
    if (m_fd < 0)
        return errno;
    int err = fstat(m_fd, &m_old) == 0 ? 0 : errno;
    if (err == 0 && !S_ISREG(m_old.st_mode))
        err = EACCES; // swapped for something else since the stat
    if (err != 0) {
        drop();
        return err;
    }
    // Only then does a new inode go unnoticed: nobody else's file, no second name, one mount.
    const uid_t me = geteuid();
    m_replaceable = folderWritable && m_old.st_nlink == 1 && (me == 0 || me == m_old.st_uid)
        && m_old.st_dev == folderStatus.st_dev;
    return 0;
}

int FileRewrite::commit()
{
    int err = 0;
    bool tryInPlace = true;
    if (m_replaceable)
        err = replaceThroughTemporary(tryInPlace);
    if ((!m_replaceable || (err != 0 && tryInPlace)) && m_fd >= 0)
        err = rewriteInPlace();
    if (m_fd >= 0 && ::close(std::exchange(m_fd, -1)) != 0 && err == 0)
        err = errno;
    drop();
    return err;
}

void FileRewrite::drop() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_text.clear();
    m_replaceable = false;
}

// Returns 0 or the errno; tryInPlace tells whether the old file is untouched and a rewrite in
// place may still succeed (a full disk, a file the new one could not take the place of).
int FileRewrite::replaceThroughTemporary(bool &tryInPlace)
{
    DiskIo &io = current<DiskIo>();
    const std::string folder = folderOf(m_target);
    const std::string base = baseOf(m_target);
    removeAbandonedTemporaries(folder, base);
    std::string path;
    // A new file gets the usual bits; a replacement starts private and takes the old bits.
    const int fd = createTemporary(folder, base, m_fd >= 0 ? 0600 : 0666, path);
    tryInPlace = true;
    if (fd < 0)
        return errno;
    Temporary temporary(fd, path);
    if (m_fd >= 0 && !takeAttributes(fd))
        return EPERM;
    std::size_t written = 0;
    int err = writeWhole(fd, m_text, written);
    if (err == 0 && io.fsync(fd) != 0)
        err = errno;
    if (err == 0 && temporary.close() != 0)
        err = errno;
    if (err != 0) {
        tryInPlace = fullDisk(err);
        return err;
    }
    if (io.rename(temporary.path().c_str(), m_target.c_str()) != 0) {
        err = errno;
        tryInPlace = fullDisk(err) || err == EXDEV || err == EBUSY || err == EPERM || err == EACCES
            || err == EROFS;
        return err;
    }
    temporary.release();
    tryInPlace = false;
    return syncFolder(folder);
}

// The new text goes over the old from the first byte in one write: a kill leaves the old text
// or the new one, and a longer old text is cut only after the new one is on disk. Until then
// the old text's rest follows the new text.
int FileRewrite::rewriteInPlace()
{
    DiskIo &io = current<DiskIo>();
    const std::size_t size = m_text.size();
    // Refused before any byte changes; the limit would otherwise cut the write short.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && size > limit.rlim_cur)
        return EFBIG;
    struct stat now = {};
    if (fstat(m_fd, &now) != 0)
        return errno;
    // A full disk refuses here too: the blocks the new text needs are claimed before it is
    // written. Where the file system cannot claim them, a short write is undone below.
    if (size > 0 && io.reserve(m_fd, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS && errno != EINTR)
        return errno;
    std::string undo(std::min(size, static_cast<std::size_t>(now.st_size)), '\0');
    const bool canUndo = m_readable
        && ::pread(m_fd, undo.data(), undo.size(), 0) == static_cast<ssize_t>(undo.size());

    std::size_t written = 0;
    int err = writeWhole(m_fd, m_text, written);
    if (err == 0 && io.fsync(m_fd) != 0)
        err = errno;
    // The undo holds only what the new text covers: once the old text's rest is cut off, the
    // new text is the only whole text left to keep.
    bool cut = false;
    if (err == 0 && now.st_size > static_cast<off_t>(size)) {
        if (io.ftruncate(m_fd, static_cast<off_t>(size)) != 0) {
            err = errno;
        } else {
            cut = true;
            if (io.fsync(m_fd) != 0)
                err = errno;
        }
    }
    if (err != 0 && written > 0 && canUndo && !cut) {
        std::size_t restored = 0;
        writeWhole(m_fd, undo, restored);
        io.ftruncate(m_fd, now.st_size);
        io.fsync(m_fd);
    }
    return err;
}

// Gives the temporary the old file's owner, group, mode, extended attributes and flags, or
// tells that it cannot have them all.
bool FileRewrite::takeAttributes(int temporary) const
{
    struct stat now = {};
    if (fstat(temporary, &now) != 0)
        return false;
    if ((now.st_uid != m_old.st_uid || now.st_gid != m_old.st_gid)
        && fchown(temporary, m_old.st_uid, m_old.st_gid) != 0)
        return false;
    if (fchmod(temporary, m_old.st_mode & 07777) != 0)
        return false;
    if (!copyExtendedAttributes(m_fd, temporary) || !sameFlags(m_fd, temporary))
        return false;
    if (fstat(temporary, &now) != 0)
        return false;
    return now.st_uid == m_old.st_uid && now.st_gid == m_old.st_gid
        && (now.st_mode & 07777) == (m_old.st_mode & 07777);
}
