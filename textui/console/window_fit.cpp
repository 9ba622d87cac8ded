/*
 * Builds the wide-character notice giving the required screen size and the current window size,
 * columns first.
 */
#include "textui/console/window_fit.h"

#include "textui/console/console.h"

namespace console {

std::wstring TooSmallNotice(int columns, int rows) {
  return L"Нужно окно " + std::to_wstring(ScreenColumns) + L"×" + std::to_wstring(ScreenRows) + L", сейчас " +
         std::to_wstring(columns) + L"×" + std::to_wstring(rows);
}

}  // namespace console
