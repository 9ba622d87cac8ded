#pragma once
// A file replaced whole or not at all: the new content goes to a temporary file beside the old
// one, which is flushed to disk and renamed over it only when everything was written.

#include <cstdio>
#include <string>

struct FileReplacement {
  std::string target;
  std::string temporary;
  std::FILE* stream = nullptr;  // open for writing raw bytes while the replacement is under way
};

// Creates the temporary file beside target. False, with nothing created, when that fails.
bool BeginFileReplacement(FileReplacement& replacement, const std::string& target);

// Flushes and renames the temporary file over the target. False when any step fails; the target
// is then as it was and the temporary file is gone.
bool FinishFileReplacement(FileReplacement& replacement);

// Drops the temporary file; the target is untouched.
void AbandonFileReplacement(FileReplacement& replacement);
