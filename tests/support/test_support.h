#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scratch folder that is the current directory for the life of the fixture.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_previous;
};

void writeFile(const std::string &name, const std::string &bytes);
std::string readFile(const std::string &name);
// The names in a folder, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path &folder = ".");
// The first seven CR LF lines of a records file's text, as far as they go: what a reload reads.
std::string tableLines(const std::string &text);

// CI=true: there a test that cannot run fails instead of skipping.
bool inCi();

// A file from the source tree, e.g. sourcePath("data/HANGMAN.txt").
std::filesystem::path sourcePath(const std::string &relative);

// Lets queued events and timers run for about ms milliseconds of real time.
void pumpEvents(int ms);
