#pragma once
// The main menu of testsetup: its items in order, each with the action it runs.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/text/cp866.h"
#include "setup/choice_dialogs.h"
#include "setup/settings_file.h"
#include "setup/topic_list_screen.h"

namespace setup {

// An item and its action, which gives 0 when done: the bar then moves on to the next item. Any
// other result (a save that failed) leaves the bar on the item, so that one more Enter tries again
// rather than leaves. The item without an action ends the program.
struct MainMenuItem {
  const char* text;
  std::int16_t (*action)();
};

inline constexpr MainMenuItem MainMenu[] = {
    {common::cp866<"Порядок вопросов">, OrderDialog},
    {common::cp866<"Тематика">, TopicListScreen},
    {common::cp866<"Режим">, ModeDialog},
    {common::cp866<"Время тестирования">, DurationDialog},
    {common::cp866<"Сохранить изменения">, SaveSettings},
    {common::cp866<"ВЫХОД">, nullptr},
};

// The items' texts as the menu takes them, ended by nullptr.
inline constexpr auto MainMenuTexts = [] {
  std::array<const char*, std::size(MainMenu) + 1> texts{};
  for (std::size_t item = 0; item < std::size(MainMenu); ++item) texts[item] = MainMenu[item].text;
  return texts;
}();

}  // namespace setup
