/*
 * Folds key bytes, wheel steps and clicks into single KeyOrClick values for the kit's loops.
 */
#include "textui/kit/key_or_click.h"

#include <optional>

#include "textui/console/console.h"
#include "textui/kit/screen.h"

namespace kit {

using namespace console;

namespace {

KeyOrClick Key(std::int16_t code, std::int16_t scan) { return {false, code, scan, 0, 0}; }

}  // namespace

KeyOrClick ReadKeyOrClick() {
  const InputEvent event = ReadInput();
  if (!event.isMouse) {
    const std::int16_t code = event.keyByte;
    // A 0 byte announces an extended key, so its scan code is read here too; left queued, it would
    // pass for an ordinary character.
    return Key(code, code == 0 ? ReadKey() : 0);
  }
  const MouseEvent& mouse = event.mouse;
  if (mouse.action == MouseAction::WheelUp) return Key(0, ScanUp);
  if (mouse.action == MouseAction::WheelDown) return Key(0, ScanDown);
  if (const std::optional<StatusKey> key = StatusKeyAt(mouse.column, mouse.row)) return Key(key->code, key->scan);
  return {true, 0, 0, mouse.column, mouse.row};
}

// The first loop only waits; the second empties the queue, so nothing spills into the next read.
void AwaitKeyOrClick() {
  while (KeyOrClickWaiting() == 0) {
  }
  while (KeyOrClickWaiting() != 0) ReadInput();
}

}  // namespace kit
