#pragma once
// Whole files as bytes, for the tests that lay out the files a program works on and check what it
// left there.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The bytes of the file, or nothing when there is none.
std::string FileBytes(const std::filesystem::path& path);
// What the stream holds from its start, with what was written to it flushed first.
std::string StreamBytes(std::FILE* stream);
// Every name in the folder, sorted: temporary files left behind show here.
std::vector<std::string> SortedNames(const std::filesystem::path& folder);

}  // namespace test_support
