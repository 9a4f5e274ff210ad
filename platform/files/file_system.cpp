/*
 * Finds and opens files, trying the exact name first and scanning the folder for another spelling
 * only when that name is missing. Both lookups first make sure that the process still stands in a
 * living folder. That step may change the working directory of the whole process and keeps its
 * memory in unlocked statics. Failures to open are told through errno, so the order of calls
 * around it matters.
 */
#include "platform/files/file_system.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

std::optional<std::string> caseVariant(const std::string &folder, std::string_view base)
{
    DIR *dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> first;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view candidate(entry->d_name);
        // The order of readdir is not defined, so the smallest name wins: of "Save.txt" and
        // "SAVE.TXT" it is "SAVE.TXT", whichever comes first.
        if (equalFolded(candidate, base) && (!first || candidate < *first))
            first = std::string(candidate);
    }
    ::closedir(dir);
    return first;
}

// Refuses anything but a regular file; a blocking open of a pipe would wait for a writer.
int openOne(const std::string &name)
{
    // O_NONBLOCK lets the open of a pipe return at once; it is cleared again below, after the type
    // check.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all, nor a device without its driver.
        struct stat st = {};
        if ((errno == ENXIO || errno == ENODEV || errno == EOPNOTSUPP)
            && ::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            errno = EACCES;
        return -1;
    }
    struct stat st = {};
    int err = 0;
    if (fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EACCES;
    else if (fcntl(fd, F_SETFL, 0) != 0) // of the status flags only O_NONBLOCK was set
        err = errno;
    if (err != 0) {
        ::close(fd);
        // Set after close, which may change errno itself.
        errno = err;
        return -1;
    }
    return fd;
}

} // namespace

void followGameFolder()
{
    // The path of the folder last seen alive, taken anew only when the folder changed.
    static std::string knownPath;
    static dev_t knownDevice = 0;
    static ino_t knownInode = 0;
    struct stat here = {};
    if (::stat(".", &here) != 0)
        return;
    // A removed folder can still be the current one, but its link count is then 0.
    if (here.st_nlink > 0) {
        if (here.st_dev != knownDevice || here.st_ino != knownInode || knownPath.empty()) {
            char path[PATH_MAX];
            if (::getcwd(path, sizeof path)) {
                knownPath = path;
                knownDevice = here.st_dev;
                knownInode = here.st_ino;
            }
        }
        return;
    }
    struct stat there = {};
    if (!knownPath.empty() && ::stat(knownPath.c_str(), &there) == 0 && S_ISDIR(there.st_mode)
        && ::chdir(knownPath.c_str()) == 0) {
        // Noting the new folder's identity spares the next call a getcwd.
        knownDevice = there.st_dev;
        knownInode = there.st_ino;
    }
}

std::string findFileName(const std::string &name)
{
    followGameFolder();
    struct stat st = {};
    // A zero byte would cut the name short in c_str. lstat also finds a link whose target is
    // missing, and an error other than ENOENT says nothing about spelling, so no scan follows.
    if (name.find('\0') != std::string::npos || ::lstat(name.c_str(), &st) == 0 || errno != ENOENT)
        return name;
    const auto slash = name.rfind('/');
    // Keeps the slash, so "data/Map.txt" splits into "data/" and "Map.txt" and joins again
    // unchanged.
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    const std::string_view base = std::string_view(name).substr(folder.size());
    if (base.empty())
        return name;
    const std::optional<std::string> found = caseVariant(folder, base);
    return found ? folder + *found : name;
}

int openRegularFile(const std::string &name)
{
    followGameFolder();
    const int fd = openOne(name);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    const std::string found = findFileName(name);
    // No other spelling exists. The scan may have changed errno, so the first failure is set
    // again.
    if (found == name) {
        errno = ENOENT;
        return -1;
    }
    return openOne(found);
}
