#pragma once
// Where everything of testsetup stands on the 80x25 screen, and its colours by role: the title
// screen, the main screen and its menu, the order, mode and duration dialogs, the topic list and
// the question range dialog. Columns and rows are absolute and 1-based; boxes are inclusive.

#include <cstdint>

namespace setup {

struct ScreenRect {
  std::int16_t left, top, right, bottom;  // absolute, inclusive
};

namespace layout {

// The title screen.
constexpr std::int16_t TitleScreenAttribute = 0x9F;
constexpr std::int16_t TitleVersionAttribute = 0x1F;
constexpr std::int16_t TitleBoxAttribute = 0x4F;
constexpr ScreenRect TitleBox{19, 5, 59, 17};
constexpr std::int16_t TitleProgramColumn = 30, TitleProgramRow = 1;
constexpr std::int16_t TitleTextColumn = 29;
constexpr std::int16_t TitlePromptColumn = 33, TitlePromptRow = 25;

// The screen as the program leaves it.
constexpr std::int16_t FarewellAttribute = 0x0F;

// The main screen and its menu.
constexpr std::int16_t MainScreenAttribute = 0x75;
constexpr std::int16_t MainHeadingColumn = 30, MainHeadingRow = 1;
constexpr ScreenRect MainMenuBox{25, 8, 55, 17};
constexpr std::int16_t MainMenuBoxAttribute = 0x1E;
constexpr std::int16_t MainMenuCaptionColumn = 26;
constexpr std::int16_t MainMenuColumn = 27, MainMenuRow = 10;
constexpr std::int16_t MainMenuItemAttribute = 0x1F;
constexpr std::int16_t MainMenuBarAttribute = 0x71;

// The dialogs over the main screen and the topic list.
constexpr std::int16_t DialogBoxAttribute = 0x5E;
constexpr std::int16_t DialogTextAttribute = 0x5F;
constexpr std::int16_t DialogBarAttribute = 0x75;
constexpr std::int16_t NumberFieldAttribute = 0x70;

// The order and mode dialogs: a caption in the top line of the box, the choices in a column with
// the mark of the current one just left of it.
constexpr std::int16_t ChoiceColumn = 35;
constexpr ScreenRect OrderBox{30, 10, 58, 15};
constexpr std::int16_t OrderCaptionColumn = 32, OrderFirstChoiceRow = 12;
constexpr ScreenRect ModeBox{30, 9, 64, 15};
constexpr std::int16_t ModeCaptionColumn = 32, ModeFirstChoiceRow = 11;

// The duration dialog.
constexpr ScreenRect DurationBox{20, 10, 68, 14};
constexpr std::int16_t DurationCaptionColumn = 21;
constexpr std::int16_t DurationTextColumn = 22;
constexpr std::int16_t DurationFieldColumn = 65, DurationFieldRow = 12;

// The topic list: a window over all but the status line, the titles from the sixth column, the
// marks in the fifth.
constexpr ScreenRect TopicListWindow{1, 1, 80, 24};
constexpr std::int16_t TopicListWindowAttribute = 0x1E;
constexpr std::int16_t TopicListCaptionColumn = TopicListWindow.left + 2;
constexpr std::int16_t TopicListColumn = TopicListWindow.left + 5;
constexpr std::int16_t TopicListFirstRow = TopicListWindow.top + 1;
constexpr std::int16_t TopicListWidth = TopicListWindow.right - TopicListWindow.left - 5;
constexpr std::int16_t TopicListRows = TopicListWindow.bottom - TopicListWindow.top - 1;
constexpr std::int16_t TopicListItemAttribute = 0x1F;
constexpr std::int16_t TopicListBarAttribute = 0x71;

// The question range dialog: the count of the topic's questions on two lines, then one field (the
// count to draw, in random order) or two (the first and the last question, in sequential order).
constexpr ScreenRect RangeBox{22, 12, 70, 20};
constexpr std::int16_t RangeTextColumn = 24;
constexpr std::int16_t RangeCountRow = 13, RangeCountCaptionRow = 14;
constexpr std::int16_t RangeFieldColumn = 62, RangeFirstFieldRow = 16, RangeSecondFieldRow = 18;

}  // namespace layout
}  // namespace setup
