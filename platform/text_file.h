#pragma once

#include <memory>
#include <string>

// A text file by bare name in the current directory, read and written line by line.
// Every operation that fails throws EInOutError with the code of the failure.
class TextFile
{
public:
    TextFile();
    ~TextFile(); // closes; an unfinished rewrite is discarded and the old file stays
    TextFile(const TextFile &) = delete;
    TextFile &operator=(const TextFile &) = delete;

    void assign(const std::string &name);
    // Opens for reading; the file must exist.
    void reset();
    // Re-creates for writing. The new lines replace the old file only when close() succeeds,
    // so a failure part-way leaves the old file as it was.
    void rewrite();
    // A line ends at CR (an LF right after it belongs to the line end); only its first 255
    // characters are kept; Ctrl-Z ends the text; past the end, lines are empty.
    std::string readLine();
    // The same into line, reusing its storage: no allocation once its capacity reaches 255.
    void readLine(std::string &line);
    // Followed by CR LF. A failed write ends the rewrite: the file is closed, the old one stays.
    void writeLine(const std::string &line);
    // Ends reading, or writes out, syncs and puts the new file in place of the old one.
    // After a failure the file is closed and a rewrite leaves no temporary behind.
    void close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

namespace textfile_testing {
// Makes the n-th low-level write from now fail as a full disk would (0 turns it off).
void failWriteAfter(int n);
// Makes the next rewrite's close() stop just before replacing the old file, as if the process
// died there: close() returns without an error, the written temporary stays beside the old
// file and the old file is not touched. Applies once.
void crashBeforeReplace(bool on);
} // namespace textfile_testing
