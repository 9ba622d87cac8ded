/*
 * Runs each test in a temporary directory of its own and keeps every frame the program presents,
 * so that a test can read the screen back afterwards. Keys are queued before the program runs,
 * each group on a moment 100000 clock units after the one before, and the number of a moment later
 * leads to the frame that was up when its keys came. SetUp changes the current directory, which
 * the whole process shares, and TearDown puts it back.
 */
#include "tests/setup/setup_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/cp866.h"
#include "setup/program_flow.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;

void RecordingDevice::Present(const std::uint8_t* cells, int column, int row) {
  HeadlessDevice::Present(cells, column, row);
  Frame frame{clockMilliseconds, {}, column, row};
  std::memcpy(frame.cells.data(), cells, TextMemoryBytes);
  frames.push_back(frame);
}

int RecordingDevice::Press(std::string_view keys) {
  AddKeys(keys, nextMoment_);
  moments_.push_back(nextMoment_);
  nextMoment_ += 100000;
  return static_cast<int>(moments_.size()) - 1;
}

int RecordingDevice::PressEach(const std::vector<std::string>& groups) {
  const int first = static_cast<int>(moments_.size());
  for (const std::string& keys : groups) Press(keys);
  return first;
}

ScreenImage RecordingDevice::ScreenBefore(int moment) const {
  const long long at = moments_.at(static_cast<std::size_t>(moment));
  // Frames lie in the order they were shown, so the last match wins. The comparison is strict: for
  // moment 0 at 100000 a frame stamped 100000 is skipped, as it may already show what the keys
  // did.
  const Frame* shown = nullptr;
  for (const Frame& frame : frames)
    if (frame.clock < at) shown = &frame;
  // ADD_FAILURE does not leave the function, so an image is still returned, with the cursor
  // hidden.
  if (shown == nullptr) {
    ADD_FAILURE() << "nothing was shown before moment " << moment;
    return CaptureScreen(TextMemory, 0, 0);
  }
  return CaptureScreen(shown->cells.data(), shown->cursorColumn, shown->cursorRow);
}

ScreenImage RecordingDevice::LastScreen() const {
  if (frames.empty()) {
    ADD_FAILURE() << "nothing was shown";
    return CaptureScreen(TextMemory, 0, 0);
  }
  return CaptureScreen(frames.back().cells.data(), frames.back().cursorColumn, frames.back().cursorRow);
}

void SetupTest::SetUp() {
  previousDirectory_ = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "setup_test_XXXXXX").string();
  // mkdtemp replaces the XXXXXX inside pattern, so directory_ can be taken only after it.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
  std::filesystem::current_path(directory_);
  ResetSetupState();
  FailScreenSavesAfter(-1);
  screenSavesAtStart_ = ScreenSavesInUse();
  std::memset(TextMemory, 0, TextMemoryBytes);
  StartConsole(device);
}

void SetupTest::TearDown() {
  EXPECT_EQ(ScreenSavesInUse(), screenSavesAtStart_) << "a screen-save buffer was not given back";
  FailScreenSavesAfter(-1);
  // The directory must be left before it is removed.
  std::filesystem::current_path(previousDirectory_);
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void SetupTest::WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::string SetupTest::ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool SetupTest::Exists(const std::string& name) { return std::filesystem::exists(name); }

std::vector<std::string> SetupTest::DirectoryEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

std::array<std::uint8_t, TextMemoryBytes> TextMemorySnapshot() {
  std::array<std::uint8_t, TextMemoryBytes> cells{};
  std::memcpy(cells.data(), TextMemory, TextMemoryBytes);
  return cells;
}

std::string TextAt(const ScreenImage& screen, int x, int y, int count) {
  std::string text;
  // Columns count from 1 and the text stops at the right edge: x = 78 with count = 5 gives the
  // three cells 78 to 80.
  for (int column = x; column < x + count && column <= 80; ++column) AppendUtf8(text, screen.glyphs[y - 1][column - 1]);
  return text;
}

int AttributeAt(const ScreenImage& screen, int x, int y) { return screen.attributes[y - 1][x - 1]; }
