#pragma once
// A fresh directory for one test, removed with everything in it afterwards, and the files and
// file operations the encoder's tests need.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "encode/progress_output.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_files.h"

struct ScratchDirectory {
  ScratchDirectory() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = "encode_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name();
    std::replace(leaf.begin(), leaf.end(), '/', '_');
    path = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::filesystem::path operator/(const std::string& name) const { return path / name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every name in the directory, sorted: temporary files left behind show here.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path path;
};

// The encoded form as the test program expects it: every byte b as (256 - b) mod 256.
inline std::string Negated(const std::string& bytes) {
  std::string out(bytes.size(), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[i] = static_cast<char>((256 - static_cast<unsigned char>(bytes[i])) % 256);
  return out;
}

// n bytes running through every byte value, zero included, in an order that is not the identity.
inline std::string EveryByteValue(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 167 + 13) % 256);
  return bytes;
}

// A stream over bytes, read back whole after the copy.
inline std::FILE* StreamOf(const std::string& bytes) {
  std::FILE* stream = test_support::ScratchStream();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::rewind(stream);
  return stream;
}

inline std::string ContentOf(std::FILE* stream) {
  std::fflush(stream);
  std::rewind(stream);
  std::string bytes;
  for (int c; (c = std::fgetc(stream)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

// The console fixture in a scratch directory that is the current one meanwhile, with the
// encoder's two streams on scratch files.
class EncoderFixture : public test_support::ConsoleFixture {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.path);
    ConsoleFixture::SetUp();
    output.progress = test_support::ScratchStream();
    output.errors = test_support::ScratchStream();
  }
  void TearDown() override {
    ConsoleFixture::TearDown();
    std::fclose(output.progress);
    std::fclose(output.errors);
    std::filesystem::current_path(previous);
  }

  ScratchDirectory directory;
  std::filesystem::path previous;
  encode::EncoderOutput output;
};
