#pragma once
// The scrolling marked list: a page of a long item list with a bar, a mark column left of the
// items showing the selected topics of TestSettings, and the position kept in BarState.

#include <cstdint>

namespace kit {

using InsFunction = std::int16_t (*)(std::int16_t index);

constexpr int MaxListPage = 24;

// Marks show for item indices that are topics; rows, marks and bars off the screen are not drawn.
void DrawListPage(std::int16_t x, std::int16_t y, const char* const* page, std::int16_t first, std::int16_t height);
// A bar row outside the page starts the bar on the nearest row; an empty page returns at once,
// leaving barRow and lastKey as they were.
void RunListPage(std::int16_t x, std::int16_t y, std::int16_t normalAttribute, std::int16_t highlightAttribute,
                 const char* const* page, std::int16_t& barRow, std::int16_t& lastKey);
// lastKey 13 or 27, or -1 at once, with nothing drawn, for an empty list or a page height below 1;
// a height above MaxListPage is cut to it. A stored position that does not fit the list is
// brought to the nearest one that does.
void RunScrollList(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                   std::int16_t normalAttribute, std::int16_t highlightAttribute, const char* const* items,
                   std::int16_t& chosen, std::int16_t& lastKey, InsFunction ins);

}  // namespace kit
