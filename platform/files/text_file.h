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
    // Re-creates for writing (a missing file is created). The new lines replace the old ones
    // only when close() succeeds, so a failure part-way leaves the old file as it was; the file
    // keeps its owner, mode and inode wherever writing over it would keep them.
    void rewrite();
    // A line ends at CR (an LF right after it belongs to the line end); only its first 255
    // characters are kept; Ctrl-Z ends the text; past the end, lines are empty.
    std::string readLine();
    // The same into line, reusing its storage: no allocation once its capacity reaches 255.
    void readLine(std::string &line);
    // Followed by CR LF. The lines reach the disk at close().
    void writeLine(const std::string &line);
    // Ends reading, or writes the new lines out, syncs them and puts them in place of the old.
    // After a failure the file is closed, the old lines stay and no temporary is left behind.
    void close();
    bool isOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
