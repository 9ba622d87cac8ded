#pragma once
// What a device does in a window that cannot hold the 80x25 screen, the same on every device: it
// shows one line that says so in place of the screen, and only Esc reaches the program meanwhile,
// so that it can still be left and nothing is typed blind.

#include <cstdint>
#include <deque>
#include <string>

#include "textui/console/console_device.h"

namespace console {

constexpr bool WindowTooSmall(int columns, int rows) { return columns < ScreenColumns || rows < ScreenRows; }

// "Нужно окно 80×25, сейчас 70×20"
std::wstring TooSmallNotice(int columns, int rows);

// Puts a key into the device's queue as ReadKey takes it, an extended key as 0 and its scan code;
// while the window is too small only Esc goes in.
void QueueKey(std::deque<std::uint8_t>& keyBytes, std::uint8_t code, bool extended, bool windowTooSmall);

}  // namespace console
