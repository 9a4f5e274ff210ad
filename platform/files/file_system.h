#pragma once

#include <string>

// File names are matched without regard to case, as the game's files have always been found:
// the exact name when the folder has an entry by it, else the first in byte order of the
// entries that equal it with the ASCII letters A to Z folded; else the name unchanged, so that
// opening it fails as a missing file does. Only the last part of a path is matched this way.
// Other bytes must match exactly: names on disk are UTF-8, not the game's 8-bit text.
std::string findFileName(const std::string &name);

// The game's files are named without a folder, so they are looked for in the current one. Where
// that folder was removed and another put at its path while the game ran, the process would
// still stand in the removed one, where nothing is ever found: it moves to the one at the path.
// Called by the two below before every lookup.
void followGameFolder();

// Opens a regular file for reading, found as findFileName finds it. A named pipe, device,
// socket or folder is refused at once, never waited on. Returns the descriptor (close-on-exec,
// blocking), or -1 with errno set: EISDIR for a folder, EACCES for anything else that is not a
// regular file.
int openRegularFile(const std::string &name);
