#pragma once

#include <filesystem>
#include <string>

class TForm1;

// A folder of the run's own, removed at exit; benchmarks make their files in sub-folders of it.
const std::filesystem::path &scratchRoot();

// A fresh sub-folder of the scratch root, made the current directory.
std::filesystem::path enterFolder(const std::string &name);

std::filesystem::path sourcePath(const std::string &relative);
void copySourceFile(const std::string &relative, const std::filesystem::path &folder);
void writeFile(const std::filesystem::path &path, const std::string &bytes);

// A word list as the game reads it: the count, then one word per line, lines ending CR LF.
// Words come from the shipped list, numbered past its end so that every line differs.
std::string wordList(int words);

// Lines of the shipped list's words, repeated until the text holds at least `bytes` bytes.
std::string textOfSize(std::size_t bytes);

// One window for the whole run, unshown, its clock stopped and Sound off, as the tests make it.
TForm1 &benchForm();
