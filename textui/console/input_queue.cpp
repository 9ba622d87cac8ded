/*
 * Applies the admission rules for keys and mouse events before they join the queue's end;
 * TakeQueued removes from the front.
 */
#include "textui/console/input_queue.h"

#include "textui/console/console.h"

namespace console {

void QueueKey(InputQueue& queue, std::uint8_t code, bool extended, bool windowTooSmall) {
  // Testing extended as well matters because a scan code of 27 would otherwise pass for Esc.
  if (windowTooSmall && (extended || code != KeyEsc)) return;
  if (extended) queue.push_back(KeyByteInput(0));
  queue.push_back(KeyByteInput(code));
}

void QueueMouse(InputQueue& queue, MouseEvent mouse, bool windowTooSmall) {
  if (windowTooSmall) return;
  if (mouse.column < 1 || mouse.column > ScreenColumns || mouse.row < 1 || mouse.row > ScreenRows) return;
  queue.push_back(MouseInput(mouse));
}

InputEvent TakeQueued(InputQueue& queue) {
  const InputEvent event = queue.front();
  queue.pop_front();
  return event;
}

}  // namespace console
