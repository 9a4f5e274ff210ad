#pragma once

#include <string>

// File names are matched without regard to case, as the game's files have always been found:
// the exact name when the folder has an entry by it, else the first in byte order of the
// entries that equal it with the ASCII letters A to Z folded; else the name unchanged, so that
// opening it fails as a missing file does. Only the last part of a path is matched this way.
// Other bytes must match exactly: names on disk are UTF-8, not the game's 8-bit text.
std::string findFileName(const std::string &name);

// Opens a regular file for reading, found as findFileName finds it. A named pipe, device,
// socket or folder is refused at once, never waited on. Returns the descriptor (close-on-exec,
// blocking), or -1 with errno set: EISDIR for a folder, EACCES for anything else that is not a
// regular file.
int openRegularFile(const std::string &name);
