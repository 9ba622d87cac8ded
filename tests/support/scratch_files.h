#pragma once
// Scratch files of the tests, in the folder for temporary files. std::tmpfile on Windows makes
// its files in the root folder of the drive and fails when two test programs ask at once.

#include <cstdio>
#include <filesystem>
#include <string>

namespace test_support {

// A stream over a nameless scratch file, read and written, gone when closed.
std::FILE* ScratchStream();

// A new, empty folder whose name begins with prefix; the caller removes it.
std::filesystem::path MakeScratchFolder(const std::string& prefix);

}  // namespace test_support
