#pragma once
// A file replaced whole or not at all: the new content goes to a temporary file beside the old
// one, which is flushed to disk and renamed over it only when everything was written.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

#include "common/files/file_identity.h"
#include "common/files/regular_file.h"

namespace common {

// A settings file is the only copy of what the user chose: it is on the disk, and so is its new
// name, when the replacement finishes. Files made one after another from others may leave that to
// one FlushFileSystem at the end, which costs one wait for the disk instead of one for each file;
// a crash before it can lose them but never leave one half written.
enum class Durability { SyncedToDisk, Flushed };

struct FileReplacement {
  std::string target;
  Durability durability = Durability::SyncedToDisk;
  std::string temporary;
  std::FILE* stream = nullptr;  // open for writing raw bytes while the replacement is under way
  int descriptor = -1;          // instead of the stream, for WriteReplacement; on Windows the C library's
  bool inPlace = false;         // the target itself is written: there is no temporary file
  FileIdentity identity;        // of the file written, which the target is once the replacement finishes
};

struct ReplacementOptions {
  Durability durability = Durability::SyncedToDisk;
  // Written by WriteReplacement in whole blocks, which a stream's buffer would only copy once more:
  // there is no stream.
  bool blockWrites = false;
  // Asked of the file target leads to, where there is a regular file, before anything is made:
  // true keeps that file as it is (one the program reads), and the replacement does not begin.
  std::function<bool(const FileIdentity&)> keep;
};

// Creates the temporary file beside target, or beside the file target names when it is a symbolic
// link (through further links; the file need not be there yet), with that file's owner, group,
// mode, extended attributes and access list (on Windows its attributes and security, which the
// replacement keeps) as far as the system permits, never giving more rights than the old file
// did. False, with nothing created and errno set, when that fails, when the name is taken by
// anything but a regular file (errno NotRegularFile), or when the file may not be written: a file
// with no write bit for anyone is never replaced, whoever runs the program. EPERM where the file
// may be written but not renamed over, as another's in a folder with the sticky bit. False with
// errno 0 when options.keep kept the file.
bool BeginFileReplacement(FileReplacement& replacement, const std::string& target, const ReplacementOptions& options);

inline bool BeginFileReplacement(FileReplacement& replacement, const std::string& target,
                                 Durability durability = Durability::SyncedToDisk) {
  ReplacementOptions options;
  options.durability = durability;
  return BeginFileReplacement(replacement, target, options);
}

// Writes count bytes to a replacement begun for block writes. False, with errno set, when not all
// of them were written.
bool WriteReplacement(FileReplacement& replacement, const char* bytes, std::size_t count);

// Where the folder takes no temporary file, or no file renamed over this one, but the file itself
// may be written (a file shared into a locked folder, a colleague's file in a shared folder with
// the sticky bit, a file mounted on its own), the file can only be written in place, and is then
// no longer replaced whole or not at all: a failure while it is written leaves it damaged. Opens
// target (through links) for that; its content is cut to what was written when it finishes. False,
// with errno set, when target is no regular file or may not be written, as for a replacement.
bool BeginFileOverwrite(FileReplacement& replacement, const std::string& target);

// Flushes and renames the temporary file over the target, then, for SyncedToDisk, flushes the
// folder, so that the rename survives a power cut. False when any step fails, with errno telling
// what failed: the temporary file is gone and the target as it was, unless only the folder's
// flush failed, which leaves the new content in place, not yet sure to be on the disk. A file
// written in place is cut to its new length and flushed to the disk; false when that fails.
bool FinishFileReplacement(FileReplacement& replacement);

// Drops the temporary file; the target is untouched.
void AbandonFileReplacement(FileReplacement& replacement);

// Writes everything written to the filesystem of the file open at descriptor to the disk: for the
// Flushed replacements, once, when they are all finished, through one of the files written, held
// open for it (a folder that may be written but not listed cannot itself be opened). False, with
// errno set, when that fails.
bool FlushFileSystem(int descriptor);

// Removes the temporary file of a replacement under way, if there is one, so that an interrupted
// program leaves no temporary file behind. Safe to call from a signal handler, and on Windows from
// the console's control handler, which runs on a thread of its own: no replacement begins after
// it there, since the program is about to end.
void RemovePendingReplacement();

}  // namespace common
