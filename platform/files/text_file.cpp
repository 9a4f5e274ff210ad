#include "platform/files/text_file.h"

#include "platform/base/sysutils.h"
#include "platform/files/file_rewrite.h"
#include "platform/files/file_system.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// A line this short is copied with a fixed size, which the compiler turns into two moves; it
// fits a string's inner storage, so a fresh string still needs no allocation. The buffer has
// room for a 16-byte look past its end.
constexpr std::size_t kShortLine = 15;
constexpr std::size_t kMaxLine = 255;
constexpr char kCtrlZ = 26;

// The index of the first CR among the 16 bytes at `bytes`, or 16 when there is none or no
// vector instructions to look with.
std::size_t firstCrOf16(const char *bytes)
{
#if defined(__SSE2__)
    const __m128i found = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes)), _mm_set1_epi8('\r'));
    const auto marks = static_cast<unsigned>(_mm_movemask_epi8(found)) | 0x10000u;
    return static_cast<std::size_t>(std::countr_zero(marks));
#else
    return 16;
#endif
}

enum class Op { Name, Read, Write };

using FileStatus = struct stat;

IoCode unmapped(int err)
{
    return static_cast<IoCode>(static_cast<int>(IoCode::SystemErrorBase) + err);
}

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

int retryRead(int fd, char *buffer, std::size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

} // namespace

struct TextFile::Impl
{
    enum class Mode { Closed, Reading, Writing };

    std::string name;
    bool assigned = false;
    Mode mode = Mode::Closed;
    int fd = -1;

    // [pos, end) of the buffer is unread text.
    std::unique_ptr<char[]> buffer;
    std::size_t pos = 0;
    std::size_t end = 0;
    bool lastChunk = false; // end of file or a Ctrl-Z is in the buffer
    bool skipLf = false; // the previous line ended at a CR
    off_t offset = 0; // of the byte after the buffer's last

    FileRewrite rewriting;

    ~Impl() { drop(); }

    // Closes without a word; an unfinished rewrite is thrown away.
    void drop() noexcept
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        rewriting.drop();
        mode = Mode::Closed;
    }

    void checkName() const
    {
        if (!assigned)
            throw EInOutError(IoCode::FileNotAssigned);
        if (name.find('\0') != std::string::npos)
            throw EInOutError(IoCode::InvalidFilename);
    }

    void ensureBuffer()
    {
        if (!buffer)
            buffer = std::make_unique<char[]>(kBufferSize + 16); // short lines are read ahead
    }

    bool refill(bool skipping)
    {
        pos = end = 0;
        if (lastChunk)
            return false;
        if (skipping)
            skipHole();
        const int n = retryRead(fd, buffer.get(), kBufferSize);
        if (n < 0)
            fail(errno, Op::Read);
        if (n == 0) {
            lastChunk = true;
            return false;
        }
        offset += n;
        end = static_cast<std::size_t>(n);
        if (const void *stop = std::memchr(buffer.get(), kCtrlZ, end)) {
            end = static_cast<std::size_t>(static_cast<const char *>(stop) - buffer.get());
            lastChunk = true;
        }
        return end > 0;
    }

    // The rest of a cut line may lie in a hole of a sparse file, which reads as NUL bytes: no
    // CR and no Ctrl-Z can be in it, so the reading goes on after it, however long it is.
    void skipHole()
    {
        const off_t data = ::lseek(fd, offset, SEEK_DATA);
        if (data > offset) {
            offset = data;
            return;
        }
        // No data from here on: the file ends in a hole. Only a size that the file system
        // reports counts; a size of 0 may hide content that only reading shows.
        FileStatus st{};
        if (data < 0 && errno == ENXIO && fstat(fd, &st) == 0 && st.st_size > offset
            && ::lseek(fd, st.st_size, SEEK_SET) == st.st_size)
            offset = st.st_size;
    }

    void readLongLine(std::string &line);
};

TextFile::TextFile()
    : m(std::make_unique<Impl>())
{
}

TextFile::~TextFile() = default;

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
    m->offset = 0;
}

void TextFile::rewrite()
{
    m->checkName();
    if (isOpen())
        close();
    if (const int err = m->rewriting.start(m->name))
        fail(err, Op::Name);
    m->mode = Impl::Mode::Writing;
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
    // Most lines lie whole in the buffer and end within the cut; a short one is found without
    // a call.
    if (!f.skipLf) {
        const char *const start = f.buffer.get() + f.pos;
        const std::size_t scan = std::min(f.end - f.pos, kMaxLine + 1);
        std::size_t length = firstCrOf16(start);
        if (length == 16) {
            const void *cr = std::memchr(start, '\r', scan);
            length = cr ? static_cast<std::size_t>(static_cast<const char *>(cr) - start) : scan;
        }
        if (length < scan) {
            if (length <= kShortLine) {
                line.clear();
                line.append(start, kShortLine);
                line.erase(length);
            } else {
                line.assign(start, length);
            }
            f.pos += length + 1;
            if (f.pos == f.end)
                f.skipLf = true; // the LF, if any, comes with the next chunk
            else if (f.buffer[f.pos] == '\n')
                ++f.pos;
            return;
        }
    }
    f.readLongLine(line);
}

void TextFile::Impl::readLongLine(std::string &line)
{
    line.clear();
    for (;;) {
        if (pos == end && !refill(line.size() == kMaxLine))
            return;
        const char *const data = buffer.get();
        if (skipLf) {
            skipLf = false;
            if (data[pos] == '\n' && ++pos == end)
                continue;
        }
        const char *const start = data + pos;
        const auto *cr = static_cast<const char *>(std::memchr(start, '\r', end - pos));
        const std::size_t length = cr ? static_cast<std::size_t>(cr - start) : end - pos;
        line.append(start, std::min(length, kMaxLine - line.size()));
        if (!cr) {
            pos = end;
            continue;
        }
        pos += length + 1;
        if (pos == end)
            skipLf = true;
        else if (data[pos] == '\n')
            ++pos;
        return;
    }
}

void TextFile::writeLine(const std::string &line)
{
    if (m->mode != Impl::Mode::Writing)
        throw EInOutError(
            m->mode == Impl::Mode::Closed ? IoCode::FileNotOpen : IoCode::FileNotOpenForOutput);
    std::string &text = m->rewriting.text();
    text.append(line);
    text.append("\r\n", 2);
}

void TextFile::close()
{
    switch (m->mode) {
    case Impl::Mode::Closed:
        throw EInOutError(IoCode::FileNotOpen);
    case Impl::Mode::Reading: {
        const int fd = m->fd;
        m->fd = -1;
        m->mode = Impl::Mode::Closed;
        if (::close(fd) != 0)
            fail(errno, Op::Read);
        break;
    }
    case Impl::Mode::Writing: {
        m->mode = Impl::Mode::Closed;
        if (const int err = m->rewriting.commit())
            fail(err, Op::Write);
        break;
    }
    }
}

bool TextFile::isOpen() const { return m->mode != Impl::Mode::Closed; }
