/*
 * Gives tests ready-made input: key strings for a device's script, and mouse events built from a
 * cell. Extended keys are two bytes long, Enter and Esc one, and all can be joined with plain text
 * into one script.
 */
#pragma once
// The key bytes a test scripts for the extended keys, as ReadKey gives them: 0, then the scan code;
// and the mouse events it scripts, at absolute cells.

#include <string>

#include "textui/console/console.h"
#include "textui/console/headless_device.h"

namespace test_support {

// The first byte of an extended key is 0, so these strings must be passed on with their length;
// read through c_str() they would be empty.
inline const std::string KeyUp = console::ExtendedKey(console::ScanUp);
inline const std::string KeyDown = console::ExtendedKey(console::ScanDown);
inline const std::string KeyLeft = console::ExtendedKey(console::ScanLeft);
inline const std::string KeyRight = console::ExtendedKey(console::ScanRight);
inline const std::string KeyPgUp = console::ExtendedKey(console::ScanPgUp);
inline const std::string KeyPgDn = console::ExtendedKey(console::ScanPgDn);
inline const std::string KeyHome = console::ExtendedKey(console::ScanHome);
inline const std::string KeyEnd = console::ExtendedKey(console::ScanEnd);
inline const std::string KeyIns = console::ExtendedKey(console::ScanIns);
inline const std::string KeyDel = console::ExtendedKey(console::ScanDel);
inline const std::string KeyF1 = console::ExtendedKey(console::ScanF1);
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";

// The position is narrowed to 16 bits but not checked against the screen, so events off it, such
// as column 81 or row -1, can be made too.
constexpr console::MouseEvent ClickAt(int column, int row) {
  return {console::MouseAction::LeftPress, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}
constexpr console::MouseEvent WheelUpAt(int column, int row) {
  return {console::MouseAction::WheelUp, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}
constexpr console::MouseEvent WheelDownAt(int column, int row) {
  return {console::MouseAction::WheelDown, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

}  // namespace test_support
