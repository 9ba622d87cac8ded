#pragma once
// What the random-key run knows of the set-up program: where its screens put things, what
// test.ini must hold after a save, how settings read back, and at which place the program waits
// for a key, told from its state alone.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "setup/main_menu.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "tests/robustness/file_identity.h"
#include "tests/robustness/random_key_run.h"
#include "tests/robustness/random_key_screen.h"

namespace random_keys {

namespace layout = setup::layout;

// The rectangle a dialog saves: its box, with the two columns and the row of its shadow side.
constexpr Rect AreaOf(setup::ScreenRect box) { return {box.left, box.top, box.right + 2, box.bottom + 1}; }
constexpr Rect OrderArea = AreaOf(layout::OrderBox);
constexpr Rect ModeArea = AreaOf(layout::ModeBox);
constexpr Rect DurationArea = AreaOf(layout::DurationBox);
constexpr Rect RangeArea = AreaOf(layout::RangeBox);

// The main menu as the program runs it: its items, the width of its bar, the longest item, and
// the number of each item from 1, found by its action.
constexpr int MenuColumn = layout::MainMenuColumn, MenuFirstRow = layout::MainMenuRow;
constexpr int MenuItemCount = static_cast<int>(std::size(setup::MainMenu));
constexpr int MenuWidth = [] {
  std::size_t widest = 0;
  for (const setup::MainMenuItem& item : setup::MainMenu) widest = std::max(widest, std::string_view(item.text).size());
  return static_cast<int>(widest);
}();
inline int MainItemOf(std::int16_t (*action)()) {
  for (int item = 0; item < MenuItemCount; ++item)
    if (setup::MainMenu[item].action == action) return item + 1;
  return 0;
}
inline const int MainItemOrder = MainItemOf(setup::OrderDialog), MainItemTopics = MainItemOf(setup::TopicListScreen),
                 MainItemMode = MainItemOf(setup::ModeDialog), MainItemDuration = MainItemOf(setup::DurationDialog),
                 MainItemSave = MainItemOf(setup::SaveSettings), MainItemLeave = MainItemOf(nullptr);
constexpr int OrderChoiceWidth = 16, OrderChoices = 2, ModeChoiceWidth = 25, ModeChoices = 3;
constexpr int ListColumn = layout::TopicListColumn, ListFirstRow = layout::TopicListFirstRow;
constexpr int ListRows = layout::TopicListRows, ListWidth = layout::TopicListWidth, MarkColumn = ListColumn - 1;
constexpr int RangeFieldColumn = layout::RangeFieldColumn, FirstFieldRow = layout::RangeFirstFieldRow;
constexpr int SecondFieldRow = layout::RangeSecondFieldRow;
constexpr std::uint8_t MenuItem = layout::MainMenuItemAttribute, MenuBar = layout::MainMenuBarAttribute;
constexpr std::uint8_t ListItem = layout::TopicListItemAttribute, ListBar = layout::TopicListBarAttribute;
constexpr std::uint8_t ChoiceItem = layout::DialogTextAttribute, ChoiceBar = layout::DialogBarAttribute;

// A value as a 16-bit int holds it.
std::int16_t Wrapped(int value);
// What test.ini must hold after a save of these settings.
std::string SettingsFileBytes(const setup::TestSettingsRecord& settings);
// The settings as the next start reads them back from their file: unselected topics lose their range.
setup::TestSettingsRecord AsReadBack(setup::TestSettingsRecord settings);
// The total the F1 box shows.
std::int16_t SelectedTotal(const setup::TestSettingsRecord& settings);
bool SameSettings(const setup::TestSettingsRecord& a, const setup::TestSettingsRecord& b);

std::string ReadWholeFile(const std::string& name);
void WriteWholeFile(const std::string& name, const std::string& bytes);

// The place the program waits for a key at, from the width of the bar of the menu or list it last
// ran, the screen-save buffers it holds and whether the cursor is shown; none when no place of the
// program looks like that.
std::optional<KeyPlace> PlaceOf(int barWidth, int screenSaves, bool cursorShown);

}  // namespace random_keys
