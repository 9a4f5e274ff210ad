/*
 * Reads text line by line through a 64 KB buffer, and replaces a file by writing a temporary
 * beside it and renaming that over it at close(). The mode decides which calls are legal; reading
 * and writing share one descriptor and one buffer, so an object does one or the other at a time.
 * Failed system calls become EInOutError through ioCode(), which also weighs the kind of
 * operation. A rewrite given up early goes through drop(), which closes the descriptor and unlinks
 * the temporary.
 */
#include "platform/text_file.h"

#include "platform/file_system.h"
#include "platform/sysutils.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kMaxLine = 255;
constexpr char kCtrlZ = 26;
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

enum class Op { Name, Read, Write };

using FileStatus = struct stat;

// An errno without a code of its own stays recognizable as SystemErrorBase plus its value.
IoCode unmapped(int err)
{
    return static_cast<IoCode>(static_cast<int>(IoCode::SystemErrorBase) + err);
}

// The operation matters for two errors: EINVAL blames the file name only under Op::Name, and EIO
// is a read fault under Op::Read but a write fault under the other two.
IoCode ioCode(int err, Op op)
{
    switch (err) {
    case ENOENT:
        return IoCode::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return IoCode::InvalidFilename;
    case EINVAL:
        return op == Op::Name ? IoCode::InvalidFilename : unmapped(err);
    case EMFILE:
    case ENFILE:
        return IoCode::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return IoCode::FileAccessDenied;
    case ENODEV:
    case ENXIO:
        return IoCode::InvalidDrive;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return IoCode::DiskFull;
    case EIO:
        return op == Op::Read ? IoCode::ReadFault : IoCode::WriteFault;
    default:
        return unmapped(err);
    }
}

[[noreturn]] void fail(int err, Op op) { throw EInOutError(ioCode(err, op)); }

int g_writesUntilFailure = 0;
bool g_crashBeforeReplace = false;

// Returns 0 or the errno of the failure.
int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        ssize_t n;
        // With the counter at 3, two writes go through, the third fails with ENOSPC, and the
        // counter rests at 0, which means off.
        if (g_writesUntilFailure > 0 && --g_writesUntilFailure == 0) {
            n = -1;
            errno = ENOSPC;
        } else {
            n = ::write(fd, data, size);
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // write() may take only part of the data, so the loop goes on with the remainder.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

int retryRead(int fd, char *buffer, std::size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

// "saves/a.txt" gives "saves", "/a.txt" gives "/" and a bare "a.txt" gives ".".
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

// Creates a new file beside the one it will replace, with `bits` as the umask allows.
int createTemporary(
    const std::string &folder, const std::string &base, mode_t bits, std::string &path)
{
    // The serial keeps growing across calls, so a name found taken is not tried again and two
    // rewrites in one process get different names.
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path =
            folder + "/." + base + "." + std::to_string(getpid()) + "." + std::to_string(++serial);
        // O_EXCL makes a taken name fail with EEXIST, the one error worth another attempt, instead
        // of opening a file that somebody else made.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, bits);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A save killed part-way leaves its temporary behind; the next save clears those whose
// process is gone. A live one may be another instance's save in progress.
void removeAbandonedTemporaries(const std::string &folder, const std::string &base)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = "." + base + ".";
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix))
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const auto dot = rest.find('.');
        // What follows the prefix must be a process id, a dot and a serial of digits only. For
        // base "a", the name ".a.5.123.4" leaves "5.123.4", whose second dot rules it out: it
        // belongs to base "a.5".
        if (dot == std::string_view::npos || dot + 1 == rest.size()
            || rest.find_first_not_of("0123456789", dot + 1) != std::string_view::npos)
            continue;
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + dot, pid);
        // Zero and negative ids must not reach kill(), where they stand for groups of processes.
        if (ec != std::errc() || end != rest.data() + dot || pid <= 0)
            continue;
        // Signal 0 is not delivered; it only tests for the process. EPERM would mean that it
        // exists under another user, so ESRCH alone allows the removal.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A rename lasts through a power loss only once the folder itself is synced. EINVAL is let pass as
// the answer of a file system that cannot sync folders.
void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the rename has happened; a folder we may not open cannot be synced
    const int err = fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err != 0 && err != EINVAL)
        fail(err, Op::Write);
}

} // namespace

struct TextFile::Impl
{
    enum class Mode { Closed, Reading, Writing };

    std::string name;
    bool assigned = false;
    Mode mode = Mode::Closed;
    // The file being read, or the temporary being written; -1 when there is nothing for drop() to
    // close.
    int fd = -1;

    // One buffer serves reading and writing: [pos, end) is unread text, [0, pos) unwritten.
    std::unique_ptr<char[]> buffer;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool lastChunk = false; // end of file or a Ctrl-Z is in the buffer
    bool skipLf = false; // the previous line ended at a CR

    // Not empty exactly while a temporary exists that drop() must unlink.
    std::string tempPath;
    // The file that the rename replaces: the assigned name, or what it leads to when it is a
    // symbolic link.
    std::string targetPath;

    ~Impl() { drop(); }

    // Closes without a word; an unfinished rewrite is thrown away.
    void drop() noexcept
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (!tempPath.empty())
            ::unlink(tempPath.c_str());
        tempPath.clear();
        mode = Mode::Closed;
    }

    // Takes the error as an argument because the calls inside drop() may overwrite errno.
    [[noreturn]] void abandonWrite(int err, Op op)
    {
        drop();
        fail(err, op);
    }

    void checkName() const
    {
        if (!assigned)
            throw EInOutError(IoCode::FileNotAssigned);
        // System calls stop at the first NUL, so such a name would reach a different file than the
        // one asked for.
        if (name.find('\0') != std::string::npos)
            throw EInOutError(IoCode::InvalidFilename);
    }

    void ensureBuffer()
    {
        if (!buffer)
            buffer = std::make_unique<char[]>(kBufferSize);
    }

    bool refill()
    {
        // Emptying the range first means that a failed or finished read leaves no stale text
        // behind.
        pos = end = 0;
        if (lastChunk)
            return false;
        const int n = retryRead(fd, buffer.get(), kBufferSize);
        if (n < 0)
            fail(errno, Op::Read);
        if (n == 0) {
            lastChunk = true;
            return false;
        }
        end = static_cast<std::size_t>(n);
        if (const void *stop = std::memchr(buffer.get(), kCtrlZ, end)) {
            // The Ctrl-Z and what follows it are cut off. When it is the chunk's first byte, end
            // becomes 0 and the text is over at once.
            end = static_cast<std::size_t>(static_cast<const char *>(stop) - buffer.get());
            lastChunk = true;
        }
        return end > 0;
    }

    void flush()
    {
        if (const int err = writeAll(fd, buffer.get(), pos))
            abandonWrite(err, Op::Write);
        pos = 0;
    }

    void append(const char *data, std::size_t size)
    {
        while (size > 0) {
            // There is room for at least one byte here, since a full buffer is flushed right away.
            // With pos at 65530, 10 bytes go in as 6, a flush, then 4.
            const std::size_t chunk = std::min(size, kBufferSize - pos);
            std::memcpy(buffer.get() + pos, data, chunk);
            pos += chunk;
            data += chunk;
            size -= chunk;
            if (pos == kBufferSize)
                flush();
        }
    }

    // The order matters: the data is synced before the rename, so that a crash cannot leave the
    // target's name on a file whose contents never reached the disk.
    void finishWriting()
    {
        flush();
        if (fsync(fd) != 0)
            abandonWrite(errno, Op::Write);
        const int closing = fd;
        // Cleared before the close, so that drop() does not close the same number again if this
        // one fails.
        fd = -1;
        if (::close(closing) != 0)
            abandonWrite(errno, Op::Write);
        if (g_crashBeforeReplace) {
            g_crashBeforeReplace = false;
            // Forgetting the path without unlinking keeps drop() from removing the temporary.
            tempPath.clear();
            mode = Mode::Closed;
            return;
        }
        if (::rename(tempPath.c_str(), targetPath.c_str()) != 0)
            abandonWrite(errno, Op::Name);
        // After the rename the temporary's name is gone, and the state is settled before the
        // folder sync, which may throw.
        tempPath.clear();
        mode = Mode::Closed;
        syncFolder(folderOf(targetPath));
    }

    void startWriting();
};

void TextFile::Impl::startWriting()
{
    // Write through a symbolic link to the file it names, and keep the link.
    targetPath = name;
    FileStatus st{};
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = ::realpath(name.c_str(), nullptr);
        if (!real)
            fail(errno, Op::Name);
        targetPath = real;
        std::free(real);
    }

    bool exists = true;
    // From here st describes the target itself, and its owner and mode are used again at the end.
    if (::stat(targetPath.c_str(), &st) != 0) {
        if (errno != ENOENT)
            fail(errno, Op::Name);
        exists = false;
    }
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(EISDIR, Op::Name);
        if (!S_ISREG(st.st_mode))
            fail(EACCES, Op::Name);
        // Root may write anything; a read-only file is refused all the same.
        if ((st.st_mode & kAnyWrite) == 0)
            fail(EACCES, Op::Name);
        // The rename needs rights on the folder only, so this open asks whether the file itself
        // may be written. Without O_TRUNC it leaves the contents alone.
        const int probe = ::open(targetPath.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            fail(errno, Op::Name);
        ::close(probe);
    }

    const std::string folder = folderOf(targetPath);
    FileStatus folderStat{};
    if (::stat(folder.c_str(), &folderStat) != 0)
        fail(errno, Op::Name);
    if ((folderStat.st_mode & kAnyWrite) == 0)
        fail(EACCES, Op::Name);

    removeAbandonedTemporaries(folder, baseOf(targetPath));
    // A local path, because createTemporary() sets it even when it fails; tempPath takes it only
    // on success, so drop() cannot unlink a file this object did not make.
    std::string temp;
    // A new file gets the usual bits; a replacement starts private and takes the old bits below.
    fd = createTemporary(folder, baseOf(targetPath), exists ? 0600 : 0666, temp);
    if (fd < 0)
        fail(errno, Op::Name);
    tempPath = temp;
    mode = Mode::Writing;
    pos = 0;
    if (!exists)
        return;
    // Only root can hand the file back to its owner; anyone else owns it already.
    [[maybe_unused]] const int ignored = fchown(fd, st.st_uid, st.st_gid);
    // Only the permission bits carry over; set-id and sticky bits are dropped. Unlike the mode
    // given to open(), fchmod() is not narrowed by the umask.
    const mode_t bits = st.st_mode & 0777;
    if (fchmod(fd, bits) != 0)
        abandonWrite(errno, Op::Write);
}

TextFile::TextFile()
    : m(std::make_unique<Impl>())
{
}

TextFile::~TextFile() = default;

// Discards an unfinished rewrite silently, whereas reset() and rewrite() go through close() and so
// complete it.
void TextFile::assign(const std::string &name)
{
    m->drop();
    m->name = name;
    m->assigned = true;
}

void TextFile::reset()
{
    m->checkName();
    if (isOpen())
        close();
    const int fd = openRegularFile(m->name);
    if (fd < 0)
        fail(errno, Op::Name);
    m->ensureBuffer();
    m->fd = fd;
    m->mode = Impl::Mode::Reading;
    m->pos = m->end = 0;
    m->lastChunk = false;
    m->skipLf = false;
}

void TextFile::rewrite()
{
    m->checkName();
    if (isOpen())
        close();
    m->ensureBuffer();
    m->startWriting();
}

std::string TextFile::readLine()
{
    std::string line;
    readLine(line);
    return line;
}

void TextFile::readLine(std::string &line)
{
    Impl &f = *m;
    if (f.mode != Impl::Mode::Reading)
        throw EInOutError(
            f.mode == Impl::Mode::Closed ? IoCode::FileNotOpen : IoCode::FileNotOpenForInput);
    line.clear();
    for (;;) {
        // When the text runs out, the characters gathered so far are the result, so a last line
        // without a CR is still returned.
        if (f.pos == f.end && !f.refill())
            return;
        const char *const buffer = f.buffer.get();
        const std::size_t end = f.end;
        std::size_t pos = f.pos;
        if (f.skipLf) {
            f.skipLf = false;
            // If the LF was the chunk's last byte, the line has not started yet and the next chunk
            // is needed.
            if (buffer[pos] == '\n' && ++pos == end) {
                f.pos = pos;
                continue;
            }
        }
        const char *const start = buffer + pos;
        const auto *cr = static_cast<const char *>(std::memchr(start, '\r', end - pos));
        const std::size_t length = cr ? static_cast<std::size_t>(cr - start) : end - pos;
        // Characters past the limit are consumed but not stored: a 300-character line split 200
        // and 100 across chunks appends 200, then 55.
        line.append(start, std::min(length, kMaxLine - line.size()));
        if (!cr) {
            f.pos = end;
            continue;
        }
        pos += length + 1;
        if (pos == end)
            f.skipLf = true; // the LF, if any, comes with the next chunk
        else if (buffer[pos] == '\n')
            ++pos;
        f.pos = pos;
        return;
    }
}

void TextFile::writeLine(const std::string &line)
{
    if (m->mode != Impl::Mode::Writing)
        throw EInOutError(
            m->mode == Impl::Mode::Closed ? IoCode::FileNotOpen : IoCode::FileNotOpenForOutput);
    m->append(line.data(), line.size());
    m->append("\r\n", 2);
}

void TextFile::close()
{
    switch (m->mode) {
    case Impl::Mode::Closed:
        throw EInOutError(IoCode::FileNotOpen);
    case Impl::Mode::Reading: {
        const int fd = m->fd;
        // The state is reset before the close, so the object counts as closed even when an error
        // is thrown.
        m->fd = -1;
        m->mode = Impl::Mode::Closed;
        if (::close(fd) != 0)
            fail(errno, Op::Read);
        break;
    }
    case Impl::Mode::Writing:
        m->finishWriting();
        break;
    }
}

bool TextFile::isOpen() const { return m->mode != Impl::Mode::Closed; }

void textfile_testing::failWriteAfter(int n) { g_writesUntilFailure = std::max(n, 0); }

void textfile_testing::crashBeforeReplace(bool on) { g_crashBeforeReplace = on; }
