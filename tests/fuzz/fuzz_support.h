#pragma once
// What the fuzz targets share: a scratch directory as the current one for the targets that read
// files by name, removed when the fuzzer ends, and a check that stops the fuzzer with a message.

#include <cstddef>
#include <cstdint>
#include <string>

// On its first call makes a fresh directory (in /dev/shm where it can, so that saves cost
// no disk wait) and enters it; it is removed at exit. Called with the first input, so that the
// paths libFuzzer takes at its start are read from where it was started; the corpus directory it
// writes new inputs to must be given as an absolute path.
void EnterScratchDirectory(const char* name);

void WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size);
std::string ReadScratchFile(const char* name);

// Reports what did not hold and aborts, which libFuzzer records as a crash with its input.
[[noreturn]] void FuzzCheckFailed(const char* what, const char* file, int line);

#define FUZZ_CHECK(condition) \
  do { \
    if (!(condition)) FuzzCheckFailed(#condition, __FILE__, __LINE__); \
  } while (false)
