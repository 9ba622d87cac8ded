#pragma once
// The headless device of the tests, keeping every screen it was asked to show while the program
// waited, with the moment on the virtual clock it was shown at; keys are scripted at moments of
// their own, so a test can look at the screen as it stood before each key came.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/golden_screen.h"
#include "textui/console/headless_device.h"

namespace test_support {

struct ShownScreen : ScreenImage {
  long long clock = 0;  // the virtual clock when it was shown
};

class RecordingDevice : public console::HeadlessDevice {
 public:
  void Present(const std::uint8_t* cells, int column, int row) override;

  // Keys that become readable the given number of milliseconds from now.
  void KeysAfter(long long milliseconds, std::string_view bytes);
  // Keys pressed together at a moment after every earlier one; returns the moment's number.
  // The program sees them only once it waits for a key, so each moment is preceded by a screen.
  int Press(std::string_view keys);
  // A mouse event at a moment of its own, as Press.
  int Mouse(console::MouseEvent event);
  // Each group of keys a moment of its own; returns the number of the first.
  int PressEach(const std::vector<std::string>& groups);
  // The screen as last shown before the keys of that moment came.
  ScreenImage ScreenBefore(int moment) const;
  // The screen as last shown.
  ScreenImage LastScreen() const;

  std::vector<ShownScreen> shown;
  // Called when the first screen has been kept.
  std::function<void()> onFirstWait;

 private:
  std::vector<long long> moments_;
  long long nextMoment_ = 100000;
};

}  // namespace test_support
