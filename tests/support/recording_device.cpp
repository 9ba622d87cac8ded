/*
 * Keeps a copy of each presented screen with its clock time, and queues input at moments 100000
 * milliseconds apart. Press and Mouse return a moment's index, which ScreenBefore turns back into
 * the screen that was up when that input came.
 */
#include "tests/support/recording_device.h"

#include <gtest/gtest.h>

#include "textui/console/console.h"

namespace test_support {

void RecordingDevice::Present(const std::uint8_t* cells, int column, int row) {
  HeadlessDevice::Present(cells, column, row);
  ShownScreen screen{CaptureScreen(cells, column, row)};
  screen.clock = clockMilliseconds;
  shown.push_back(std::move(screen));
  // Runs after the first screen is stored, so the callback can already inspect it.
  if (shown.size() == 1 && onFirstWait) onFirstWait();
}

// Counts from the current clock and records no moment, so ScreenBefore cannot refer to these keys.
void RecordingDevice::KeysAfter(long long milliseconds, std::string_view bytes) {
  AddKeys(bytes, clockMilliseconds + milliseconds);
}

int RecordingDevice::Press(std::string_view keys) {
  AddKeys(keys, nextMoment_);
  moments_.push_back(nextMoment_);
  nextMoment_ += 100000;
  return static_cast<int>(moments_.size()) - 1;
}

int RecordingDevice::Mouse(console::MouseEvent event) {
  AddMouse(event, nextMoment_);
  moments_.push_back(nextMoment_);
  nextMoment_ += 100000;
  return static_cast<int>(moments_.size()) - 1;
}

// With two moments recorded, three groups take indices 2, 3 and 4, and 2 is returned.
int RecordingDevice::PressEach(const std::vector<std::string>& groups) {
  const int first = static_cast<int>(moments_.size());
  for (const std::string& keys : groups) Press(keys);
  return first;
}

ScreenImage RecordingDevice::ScreenBefore(int moment) const {
  const long long at = moments_.at(static_cast<std::size_t>(moment));
  const ShownScreen* last = nullptr;
  // Strictly earlier: a screen stamped with the moment itself may already answer the input. The
  // last match wins.
  for (const ShownScreen& screen : shown)
    if (screen.clock < at) last = &screen;
  if (last == nullptr) {
    ADD_FAILURE() << "nothing was shown before moment " << moment;
    return CaptureScreen(console::TextMemory, 0, 0);
  }
  return *last;
}

ScreenImage RecordingDevice::LastScreen() const {
  if (shown.empty()) {
    ADD_FAILURE() << "nothing was shown";
    return CaptureScreen(console::TextMemory, 0, 0);
  }
  return shown.back();
}

}  // namespace test_support
