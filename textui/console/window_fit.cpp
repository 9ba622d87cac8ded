#include "textui/console/window_fit.h"

#include "textui/console/console.h"

namespace console {

std::wstring TooSmallNotice(int columns, int rows) {
  return L"Нужно окно " + std::to_wstring(ScreenColumns) + L"×" + std::to_wstring(ScreenRows) + L", сейчас " +
         std::to_wstring(columns) + L"×" + std::to_wstring(rows);
}

void QueueKey(std::deque<std::uint8_t>& keyBytes, std::uint8_t code, bool extended, bool windowTooSmall) {
  if (windowTooSmall && (extended || code != KeyEsc)) return;
  if (extended) keyBytes.push_back(0);
  keyBytes.push_back(code);
}

}  // namespace console
