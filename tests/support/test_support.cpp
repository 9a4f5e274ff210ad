/*
 * Gives a test its own throwaway working directory, plus helpers for files, folder listings and
 * the event loop. A ScratchDir changes the current directory of the whole process, so the relative
 * names handed to writeFile, readFile and folderEntries resolve inside it until its destructor
 * goes back and deletes the folder. A read or write that fails throws, so the test stops at the
 * cause and not at a later comparison.
 */
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

ScratchDir::ScratchDir()
    : m_previous(std::filesystem::current_path())
{
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a mutable string,
    // and afterwards it holds the name of the folder just made.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lettergrim-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
    std::filesystem::current_path(m_path);
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // Leave the folder before deleting it, or the process would be left in a directory that no
    // longer exists.
    std::filesystem::current_path(m_previous, ignored);
    // Tests may leave read-only files and folders behind; make them removable again.
    for (auto &entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add, ignored);
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

void writeFile(const std::string &name, const std::string &bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + name);
}

std::string readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> folderEntries(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string tableLines(const std::string &text)
{
    // end stays just past the last line break found. For "a\r\nb" it becomes 3, then npos, and
    // substr(0, npos) returns the whole text with its unfinished line.
    std::size_t end = 0;
    for (int line = 0; line < 7 && end != std::string::npos; ++line) {
        end = text.find("\r\n", end);
        if (end != std::string::npos)
            end += 2;
    }
    return text.substr(0, end);
}

bool inCi()
{
    const char *ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

std::filesystem::path sourcePath(const std::string &relative)
{
    return std::filesystem::path(LETTERGRIM_SOURCE_DIR) / relative;
}

void pumpEvents(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The body runs once even for 0 ms, so events already queued get a turn.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (clock.elapsed() < ms);
}
