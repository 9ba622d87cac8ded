/*
 * Plays scripted input against a virtual clock, so waiting costs no real time. Events queue in
 * script_; InputReady compares the front one's time with the clock, which Sleep and AwaitInput
 * move forward, and TakeInput removes it.
 */
#include "textui/console/headless_device.h"

#include "common/text/cp866.h"
#include "textui/console/console.h"
#include "textui/console/input_queue.h"

namespace console {

using namespace common;

void HeadlessDevice::AddKeys(std::string_view bytes, long long atMilliseconds) {
  for (const char byte : bytes) script_.push_back({KeyByteInput(static_cast<std::uint8_t>(byte)), atMilliseconds});
}

void HeadlessDevice::AddMouse(MouseEvent mouse, long long atMilliseconds) {
  // QueueMouse applies the off-screen rule here, leaving accepted with one event or none.
  InputQueue accepted;
  QueueMouse(accepted, mouse, false);
  for (const InputEvent& event : accepted) script_.push_back({event, atMilliseconds});
}

void HeadlessDevice::Present(const std::uint8_t*, int column, int row) {
  ++presents;
  cursorColumn = column;
  cursorRow = row;
}

// Only the front event counts: one added later with an earlier time still waits behind it.
bool HeadlessDevice::InputReady() { return !script_.empty() && script_.front().at <= clockMilliseconds; }

void HeadlessDevice::AwaitInput() {
  if (script_.empty())
    throw KeyScriptExhausted("the key script ran out while the program waited for a key on:\n" +
                             ScreenDump(TextMemory));
  // The clock jumps but never goes back: at 100 with the event due at 250 it becomes 250; at 300
  // it stays.
  if (script_.front().at > clockMilliseconds) clockMilliseconds = script_.front().at;
}

InputEvent HeadlessDevice::TakeInput() {
  AwaitInput();
  const InputEvent event = script_.front().event;
  script_.pop_front();
  return event;
}

void HeadlessDevice::Sleep(int milliseconds) { clockMilliseconds += milliseconds; }

std::string ExtendedKey(std::int16_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

std::string ScreenDump(const std::uint8_t* cells) {
  std::string out;
  for (int row = 0; row < ScreenRows; ++row) {
    std::string line;
    for (int column = 0; column < ScreenColumns; ++column)
      line += static_cast<char>(cells[(row * ScreenColumns + column) * 2]);
    out += Cp866ToUtf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace console
