#pragma once

#include <string>
#include <sys/types.h>

// The temporaries a rewrite writes through, beside the file it rewrites.

// Makes a new temporary beside base in folder with the given mode bits and sets path to it.
// Returns the descriptor, locked where the file system can lock, or -1 with errno set.
int createTemporary(
    const std::string &folder, const std::string &base, mode_t bits, std::string &path);

// A save killed part-way leaves its temporary behind; the next save clears each that nobody
// holds, made on this machine or another (another boot, a container, a computer sharing the
// folder). One of this machine whose process still lives is kept all the same: a save of a
// build that took no lock. Where the file system has no locks, only those of this machine whose
// process is gone are cleared.
void removeAbandonedTemporaries(const std::string &folder, const std::string &base);
