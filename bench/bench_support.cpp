/*
 * Gives the benchmarks their files on disk and the one window they share. Each folder lies under a
 * single scratch root, and entering one changes the current directory of the whole process, so
 * relative names opened afterwards resolve there. The generated texts are built from the shipped
 * word list, which is read once and kept. Root, list and window are function-local statics: built
 * at the first call, then handed to later callers as the same object.
 */
#include "bench/bench_support.h"

#include "ui/form1.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

class ScratchRoot
{
public:
    ScratchRoot()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and path is taken from it only afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lettergrim-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder");
        path = pattern;
    }
    ~ScratchRoot()
    {
        std::error_code ignored;
        // Steps out first, because the current directory is normally a sub-folder of the tree
        // about to go. Both calls report through the error_code, since an exception leaving a
        // destructor would end the process.
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::vector<std::string> &shippedWords()
{
    static const std::vector<std::string> words = [] {
        std::ifstream in(sourcePath("data/HANGMAN.txt"), std::ios::binary);
        std::vector<std::string> list;
        std::string line;
        std::getline(in, line); // the count
        while (std::getline(in, line)) {
            // getline strips only the LF. A CR left on the word would end up in the middle of the
            // lines built from it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                list.push_back(line);
        }
        // Both text builders index modulo the list's size, so an empty list would mean a division
        // by zero.
        if (list.empty())
            throw std::runtime_error("the shipped word list is empty");
        return list;
    }();
    return words;
}

} // namespace

const std::filesystem::path &scratchRoot()
{
    static ScratchRoot root;
    return root.path;
}

std::filesystem::path enterFolder(const std::string &name)
{
    const std::filesystem::path folder = scratchRoot() / name;
    // A sub-folder that already exists is accepted and keeps its files.
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    return folder;
}

std::filesystem::path sourcePath(const std::string &relative)
{
    return std::filesystem::path(LETTERGRIM_SOURCE_DIR) / relative;
}

void copySourceFile(const std::string &relative, const std::filesystem::path &folder)
{
    const std::filesystem::path from = sourcePath(relative);
    std::filesystem::copy_file(
        from, folder / from.filename(), std::filesystem::copy_options::overwrite_existing);
}

void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string wordList(int words)
{
    const std::vector<std::string> &source = shippedWords();
    std::string text = std::to_string(words) + "\r\n";
    text.reserve(static_cast<std::size_t>(words) * 12);
    for (int i = 0; i < words; ++i) {
        // With a list of 500 words, i = 1003 gives round 2 and source[3], so the line is that word
        // followed by 2. The first pass is round 0 and stays unnumbered.
        const std::size_t round = static_cast<std::size_t>(i) / source.size();
        text += source[static_cast<std::size_t>(i) % source.size()];
        if (round > 0)
            text += std::to_string(round);
        text += "\r\n";
    }
    return text;
}

std::string textOfSize(std::size_t bytes)
{
    const std::vector<std::string> &source = shippedWords();
    std::string text;
    // The loop stops only after a whole line, so the text can run past the size asked for; the
    // extra 64 bytes leave room for that last line.
    text.reserve(bytes + 64);
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += source[i % source.size()];
        text += "\r\n";
    }
    return text;
}

TForm1 &benchForm()
{
    // The first call must come after Application::initialize, as Qt widgets need the application
    // object.
    static std::unique_ptr<TForm1> form = [] {
        auto made = std::make_unique<TForm1>();
        made->Timer1.setEnabled(false);
        made->Csound.setChecked(false);
        return made;
    }();
    return *form;
}
