#pragma once
// The scrolling marked list: a page of a long item list with a bar, a mark column left of the
// items showing the selected topics of TestSettings, and the position kept in BarState.

#include <cstdint>

using InsFunction = std::int16_t (*)(std::int16_t index);

constexpr int MaxListPage = 24;

void DrawListPage(std::int16_t x, std::int16_t y, const char* const* page, std::int16_t first, std::int16_t height);
void RunListPage(std::int16_t x, std::int16_t y, std::int16_t normalAttribute, std::int16_t highlightAttribute,
                 const char* const* page, std::int16_t& barRow, std::int16_t& lastKey);
void RunScrollList(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height, std::int16_t normalAttribute,
                   std::int16_t highlightAttribute, const char* const* items, std::int16_t& chosen,
                   std::int16_t& lastKey, InsFunction ins);
