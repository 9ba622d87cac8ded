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

// What a terminal shows of UTF-8 text that moves its cursor only by carriage returns and
// new-lines (taken as the terminal driver sends them, a return as well): the rows, each without
// its trailing blanks, and the cursor, both counted from 1.
struct TerminalLines {
  std::vector<std::string> rows;
  int cursorRow = 1;
  int cursorColumn = 1;
};

inline TerminalLines ShownOnATerminal(const std::string& utf8) {
  std::vector<std::vector<std::string>> cells(1);
  std::size_t row = 0;
  std::size_t column = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    if (utf8[i] == '\r' || utf8[i] == '\n') {
      if (utf8[i] == '\n' && ++row == cells.size()) cells.emplace_back();
      column = 0;
      ++i;
      continue;
    }
    std::size_t length = 1;
    while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) ++length;
    if (cells[row].size() <= column) cells[row].resize(column + 1, " ");
    cells[row][column++] = utf8.substr(i, length);
    i += length;
  }
  TerminalLines shown;
  for (const std::vector<std::string>& line : cells) {
    std::string text;
    for (const std::string& cell : line) text += cell;
    shown.rows.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  shown.cursorRow = static_cast<int>(row) + 1;
  shown.cursorColumn = static_cast<int>(column) + 1;
  return shown;
}

// A scratch directory that is the current one meanwhile, with the encoder's two streams on
// scratch files.
class EncoderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory.Path());
    output.progress = test_support::ScratchStream();
    output.errors = test_support::ScratchStream();
  }
  void TearDown() override {
    std::fclose(output.progress);
    std::fclose(output.errors);
    std::filesystem::current_path(previous);
  }

  test_support::ScratchDirectory directory;
  std::filesystem::path previous;
  encode::EncoderOutput output;
};
