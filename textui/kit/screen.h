#pragma once
// Screen primitives: direct writes into text memory at absolute positions (they neither move the
// cursor nor heed the window), rectangles drawn through the console that give back the window and
// the attribute they found, the status line on row 25, and parking the cursor out of sight.
// Positions are 1-based; rectangles are left, top, right, bottom, inclusive.

#include <cstdint>
#include <optional>
#include <span>

namespace kit {

// Both point at the first cell of text memory and never change. ScreenBase serves PutString,
// PutField and CellAddress; MenuScreenBase serves the vertical menu and the scrolling list.
extern std::uint8_t* const ScreenBase;
extern std::uint8_t* const MenuScreenBase;

// The character byte of cell (x, y) counted from base; its attribute byte follows it. nullptr for
// a position off the screen, which the direct writes below skip: they write only the cells that
// lie on the screen, and so does every rectangle operation.
std::uint8_t* CellAddress(std::int16_t x, std::int16_t y);
std::uint8_t* CellAddressFrom(std::uint8_t* base, std::int16_t x, std::int16_t y);

std::int16_t PutString(std::int16_t x, std::int16_t y, const char* text);
std::int16_t PutField(std::int16_t x, std::int16_t y, std::int16_t width, const char* text);
void PutTextExpanded(const char* text);
void HideCursor();
std::int16_t DrawDoubleFrame(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
std::int16_t DrawSingleFrame(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
std::int16_t FramedWindow(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                          std::int16_t attribute);
std::int16_t FillBar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::int16_t attribute);
void ShadeRect(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom, std::int16_t attribute);
std::int16_t ShadowBox(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                       std::int16_t attribute);
// A key of the status line that a click presses: its name as the line shows it ("<Enter>"), and
// the key, a character or 0 with a scan code.
struct StatusKey {
  const char* name;
  std::int16_t code;
  std::int16_t scan;
};

// The status line on row 25. The hint of each of keys whose name is in text is a button while the
// line shows it: from the name to the gap of two blanks that ends the hint, or to the line's end.
void StatusLine(const char* text, std::span<const StatusKey> keys = {});
// The button of the status line at an absolute cell, if one stands there.
std::optional<StatusKey> StatusKeyAt(std::int16_t x, std::int16_t y);

}  // namespace kit
