#pragma once
// What every test of the set-up program stands on: a fresh temporary directory as the current
// one, the program-wide state as at start-up, and a headless screen that keeps every frame it
// was shown, so a test can look at the screen as it stood while the program waited for a key.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/golden_screen.h"
#include "tests/support/scripted_keys.h"
#include "textui/console/console.h"
#include "textui/console/headless_device.h"

inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";

class RecordingDevice : public console::HeadlessDevice {
 public:
  struct Frame {
    long long clock;
    std::array<std::uint8_t, console::TextMemoryBytes> cells;
    int cursorColumn, cursorRow;
  };

  void Present(const std::uint8_t* cells, int column, int row) override;

  // Keys pressed together at a moment after every earlier one; returns the moment's number.
  // The program sees them only once it waits for a key, so each moment is preceded by a frame.
  int Press(std::string_view keys);
  // Each group of keys a moment of its own; returns the number of the first.
  int PressEach(const std::vector<std::string>& groups);
  // The screen as last shown before the keys of that moment came.
  ScreenImage ScreenBefore(int moment) const;
  // The screen as last shown.
  ScreenImage LastScreen() const;

  std::vector<Frame> frames;

 private:
  std::vector<long long> moments_;
  long long nextMoment_ = 100000;
};

class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void WriteFile(const std::string& name, std::string_view bytes);
  static std::string ReadFile(const std::string& name);
  static bool Exists(const std::string& name);
  // The names in the current directory.
  static std::vector<std::string> DirectoryEntries();

  RecordingDevice device;

 private:
  std::filesystem::path previousDirectory_;
  std::filesystem::path directory_;
  int screenSavesAtStart_ = 0;  // a test that failed inside a dialog leaves its buffer behind
};

// Text memory as it is now, for an exact comparison later.
std::array<std::uint8_t, console::TextMemoryBytes> TextMemorySnapshot();

// The text of row y from column x on, count cells, as UTF-8.
std::string TextAt(const ScreenImage& screen, int x, int y, int count);
// The attribute of cell (x, y).
int AttributeAt(const ScreenImage& screen, int x, int y);
