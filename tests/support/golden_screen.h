#pragma once
// Screens compared with golden files. A golden file holds one whole screen: the text layer as 25
// lines of 80 glyphs in UTF-8, the attribute layer as 25 lines of 80 two-digit hex bytes, and the
// cursor. Set UPDATE_GOLDEN=1 to write the screens a run produces in place of the files.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace test_support {

struct ScreenImage {
  std::array<std::u32string, 25> glyphs;  // 80 code points a row
  std::array<std::array<std::uint8_t, 80>, 25> attributes{};
  int cursorColumn = 0;  // absolute; 0 when the cursor is hidden
  int cursorRow = 0;
};

struct ScreenRegion {
  int left = 1, top = 1, right = 80, bottom = 25;  // inclusive, 1-based
};

// Text memory and an absolute cursor as a screen image; a cursor off the screen counts as hidden.
ScreenImage CaptureScreen(const std::uint8_t* cells, int cursorColumn, int cursorRow);
// The console's text memory with the cursor where the console has it.
ScreenImage CaptureConsole();

std::string FormatScreen(const ScreenImage& image);
bool ParseScreen(const std::string& text, ScreenImage& image, std::string& error);
std::string GoldenPath(const std::string& name);
bool LoadGolden(const std::string& name, ScreenImage& image, std::string& error);

// The screen against the golden file `name`: every cell and the cursor, or the cells of region.
::testing::AssertionResult MatchesGolden(const std::string& name, const ScreenImage& actual);
::testing::AssertionResult MatchesGolden(const std::string& name, const ScreenImage& actual, ScreenRegion region);
// The same against an expected screen from source (a golden file's path, as a failure names it).
::testing::AssertionResult MatchesScreen(const std::string& source, const ScreenImage& expected,
                                         const ScreenImage& actual, ScreenRegion region);

}  // namespace test_support
