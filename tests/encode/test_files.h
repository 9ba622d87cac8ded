#pragma once
// The files and file operations the encoder's tests need, and their fixture.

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
#include "tests/support/file_bytes.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/scratch_files.h"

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

// The console fixture in a scratch directory that is the current one meanwhile, with the
// encoder's two streams on scratch files.
class EncoderFixture : public test_support::ConsoleFixture {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.Path());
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

  test_support::ScratchDirectory directory;
  std::filesystem::path previous;
  encode::EncoderOutput output;
};
