#pragma once
// What every test of the kit starts from: a fresh console over a headless device that keeps the
// screens it was asked to show, clean text memory, the program-wide records as at start, and
// screen-save buffers that can be had.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/golden_screen.h"
#include "tests/support/scripted_keys.h"
#include "textui/console/console.h"
#include "textui/console/headless_device.h"

// Keeps every screen shown while the program waits, and can act when it first waits.
class RecordingDevice : public console::HeadlessDevice {
 public:
  void Present(const std::uint8_t* cells, int column, int row) override;

  std::vector<ScreenImage> shown;
  std::function<void()> onFirstWait;
};

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Keys that become readable the given number of milliseconds from now.
  void KeysAfter(long long milliseconds, std::string_view bytes) {
    device.AddKeys(bytes, device.clockMilliseconds + milliseconds);
  }

  RecordingDevice device;
};

// Every cell a '.' in 0x75, so that what a test draws stands out in both layers.
void FillBackdrop();

char CharAt(int column, int row);
int AttributeAt(int column, int row);
// The glyphs of cells from..to of a row, in UTF-8.
std::string TextAt(int row, int from, int to);
std::string TextAt(const ScreenImage& image, int row, int from, int to);
// True when every cell from..to of the row has the attribute.
bool RowHasAttribute(const ScreenImage& image, int row, int from, int to, int attribute);

using Snapshot = std::array<std::uint8_t, console::TextMemoryBytes>;
Snapshot TakeSnapshot();

// The cells whose character or attribute differ from a snapshot: how many, and the smallest
// rectangle that holds them (all zero when none differ).
struct Changes {
  int count = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
};
Changes ChangesSince(const Snapshot& before);

// A text in code page 866 as the screen shows it, for comparing with TextAt.
std::string Shown(std::string_view cp866Text);
