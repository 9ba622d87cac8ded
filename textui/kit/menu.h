#pragma once
// The vertical menu, and the bar state it shares with the scrolling list. Item lists are arrays
// of code page 866 strings ended by nullptr; items are numbered from 1.

#include <cstdint>

namespace kit {

struct BarStateRecord {
  std::int16_t normalAttribute;
  std::int16_t highlightAttribute;
  std::int16_t listTop;        // the scrolling list's first item on screen
  std::int16_t listCursorRow;  // the scrolling list's bar row, 0-based
  std::int16_t itemWidth;      // cells a bar covers
};

extern BarStateRecord BarState;

// All fields zero, as at the start of the program.
void ResetBarState();

// The items before the nullptr that ends the list (at most 32767 of them are counted).
std::int16_t CountItems(const char* const* items);

// Bars are cut at column 80; cells off the screen are not painted.
void PaintBar(std::int16_t x, std::int16_t y, std::int16_t attribute);
void MoveBar(std::int16_t oldX, std::int16_t oldY, std::int16_t newX, std::int16_t newY);
void DrawMenuItems(std::int16_t x, std::int16_t y, const char* const* items);
// choice: on entry the item the bar starts on (the first when it is not an item of the menu); on
// return the item picked with Enter, or 0 on Esc. An empty menu gives 0 at once.
void RunMenu(std::int16_t x, std::int16_t y, std::int16_t normalAttribute, std::int16_t highlightAttribute,
             const char* const* items, std::int16_t& choice);

}  // namespace kit
