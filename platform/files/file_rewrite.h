#pragma once

#include <string>
#include <sys/stat.h>

// Puts new text in place of a file's text so that a failure or a kill at any point leaves the
// old text or the new one, and the file keeps its owner, group, mode, extended attributes and
// inode. The new text goes to a temporary beside the file that is renamed over it only where
// the rename changes none of those; everywhere else, and when the disk is too full for a second
// copy, it is written over the old text in place. Errors come back as errno values.
class FileRewrite
{
public:
    FileRewrite() = default;
    ~FileRewrite() { drop(); }
    FileRewrite(const FileRewrite &) = delete;
    FileRewrite &operator=(const FileRewrite &) = delete;

    // Makes sure that path may be rewritten, or created if it is missing; 0 or the errno.
    int start(const std::string &path);
    // The new text, gathered here until commit.
    std::string &text() { return m_text; }
    // Puts the text in place; 0 or the errno, and then the old text stays.
    int commit();
    // Forgets an unfinished rewrite; the file is left as it was.
    void drop() noexcept;

private:
    int replaceThroughTemporary(bool &tryInPlace);
    int rewriteInPlace();
    bool takeAttributes(int temporary) const;

    std::string m_text;
    std::string m_target; // the file that the name leads to, through any symbolic link
    int m_fd = -1; // the old file, open for writing; -1 while there is none
    bool m_readable = false; // m_fd may read back what a failed write overwrote
    struct stat m_old = {};
    bool m_replaceable = false;
};
