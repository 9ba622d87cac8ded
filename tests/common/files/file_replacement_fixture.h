#pragma once
// A fresh folder for each test of file replacement, with test.ini in it as the target, named in
// UTF-8 as the programs name files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_directory.h"

class FileReplacementTest : public ::testing::Test {
 protected:
  // A test may leave the folder read-only; the scratch folder must still be removed.
  void TearDown() override {
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }
  static std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
  }
  static std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  }
  void Write(const std::string& bytes) const { std::ofstream(PathOf(target), std::ios::binary) << bytes; }
  std::string Content() const {
    std::ifstream in(PathOf(target), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int Entries() const { return static_cast<int>(std::distance(std::filesystem::directory_iterator(directory), {})); }

  test_support::ScratchDirectory scratch;
  std::filesystem::path directory{scratch.Path()};
  std::string target{Utf8(directory / "test.ini")};
};
