#pragma once
// A file replaced whole or not at all: the new content goes to a temporary file beside the old
// one, which is flushed to disk and renamed over it only when everything was written.

#include <cstdio>
#include <string>

#include "common/files/regular_file.h"

namespace common {

// A settings file is the only copy of what the user chose and waits for the disk before it
// replaces the old one; a file made from another that stays on disk may skip that wait, since a
// crash can lose it but never leave it half written while the program runs.
enum class Durability { SyncedToDisk, Flushed };

struct FileReplacement {
  std::string target;
  Durability durability = Durability::SyncedToDisk;
  std::string temporary;
  std::FILE* stream = nullptr;  // open for writing raw bytes while the replacement is under way
};

// Creates the temporary file beside target, or beside the file target names when it is a symbolic
// link (through further links; the file need not be there yet). False, with nothing created and
// errno set, when that fails, when the name is taken by anything but a regular file (errno
// NotRegularFile), or when the file may not be written: a file with no write bit for anyone is
// never replaced, whoever runs the program.
bool BeginFileReplacement(FileReplacement& replacement, const std::string& target,
                          Durability durability = Durability::SyncedToDisk);

// Flushes and renames the temporary file over the target. False when any step fails; the target
// is then as it was, the temporary file is gone and errno tells what failed.
bool FinishFileReplacement(FileReplacement& replacement);

// Drops the temporary file; the target is untouched.
void AbandonFileReplacement(FileReplacement& replacement);

// Removes the temporary file of a replacement under way, if there is one, so that an interrupted
// program leaves no temporary file behind. Safe to call from a signal handler, and on Windows from
// the console's control handler, which runs on a thread of its own: no replacement begins after
// it there, since the program is about to end.
void RemovePendingReplacement();

}  // namespace common
