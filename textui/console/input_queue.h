#pragma once
// A device's queue of key bytes and mouse events, filled as the person types and clicks and
// emptied by the console; the rules of what goes in are the same on every device.

#include <cstdint>
#include <deque>

#include "textui/console/console_device.h"

namespace console {

using InputQueue = std::deque<InputEvent>;

// Puts a key in as ReadKey takes it, an extended key as 0 and its scan code; while the window is
// too small only Esc goes in, so that the program can still be left and nothing is typed blind.
void QueueKey(InputQueue& queue, std::uint8_t code, bool extended, bool windowTooSmall);

// Puts a mouse event in when it falls on the 80x25 screen and the window can hold the screen.
void QueueMouse(InputQueue& queue, MouseEvent mouse, bool windowTooSmall);

// Takes the first event out; the queue holds one.
InputEvent TakeQueued(InputQueue& queue);

}  // namespace console
