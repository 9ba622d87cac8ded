/*
 * Works out, apart from the program under test, what its settings file, its total and its reread
 * settings should be, so that the checks have something to compare with. It also tells the place
 * where the program waits from three facts about its state, and reads and writes whole files byte
 * for byte.
 */
#include "tests/robustness/random_key_model.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/topic_catalogue.h"

using namespace common;
using namespace setup;

namespace random_keys {

// Goes through the unsigned type to keep the low 16 bits: 40000 becomes -25536.
std::int16_t Wrapped(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// Unselected topics get no line. Topic 3 with the range 0 to 9 gives "3 0 9", and the closing run
// of ampersands has no line end.
std::string SettingsFileBytes(const TestSettingsRecord& settings) {
  std::string text;
  char line[64];
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (settings.selected[topic] != 1) continue;
    std::snprintf(line, sizeof line, "%d %d %d\r\n", topic, settings.range[topic].first, settings.range[topic].last);
    text += line;
  }
  std::snprintf(line, sizeof line, "$%d$%d$%d\r\n&&&&&&&&&&", settings.order, settings.mode, settings.duration);
  return text + line;
}

TestSettingsRecord AsReadBack(TestSettingsRecord settings) {
  for (int topic = 0; topic < TopicCount; ++topic)
    if (settings.selected[topic] != 1) settings.range[topic] = TopicRange{0, 0};
  return settings;
}

std::int16_t SelectedTotal(const TestSettingsRecord& settings) {
  int total = 0;
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (settings.selected[topic] == 0) continue;
    const TopicRange range = settings.range[topic];
    // Wrapped after every topic, as a 16-bit sum would be. A range of 4 to 9 adds 6 in sequential
    // order and 10 in random order.
    total = Wrapped(total + (settings.order == OrderRandom ? range.last + 1 : range.last - range.first + 1));
  }
  return static_cast<std::int16_t>(total);
}

bool SameSettings(const TestSettingsRecord& a, const TestSettingsRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const std::string& name, const std::string& bytes) {
  // The stream is a temporary, so the file is closed before the function returns and its identity
  // can be taken at once.
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// The bar width outlasts its menu, so the other two facts must tell apart what opens over it:
// width 19 with one buffer is the duration field if the cursor shows, and the save failed box if
// not.
std::optional<KeyPlace> PlaceOf(int barWidth, int screenSaves, bool cursorShown) {
  switch (barWidth) {
    case 0:
      if (screenSaves == 0) return KeyPlace::TitleScreen;
      break;
    case MenuWidth:
      if (screenSaves == 0 && !cursorShown) return KeyPlace::MainMenu;
      if (screenSaves == 1) return cursorShown ? KeyPlace::DurationField : KeyPlace::SaveFailedBox;
      break;
    case OrderChoiceWidth:
      if (screenSaves == 1) return KeyPlace::OrderDialog;
      break;
    case ModeChoiceWidth:
      if (screenSaves == 1) return KeyPlace::ModeDialog;
      break;
    case ListWidth:
      if (screenSaves == 1 && !cursorShown) return KeyPlace::TopicList;
      if (screenSaves == 2) return cursorShown ? KeyPlace::RangeField : KeyPlace::TotalBox;
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace random_keys

namespace {

// Indexed by the value of KeyPlace, so the order must follow that enumeration.
const char* const PlaceNames[KeyPlaceCount] = {
    "title screen",    "main menu",  "order dialog", "mode dialog",          "duration field",
    "save failed box", "topic list", "total box",    "question range field",
};

}  // namespace

const char* KeyPlaceName(KeyPlace place) { return PlaceNames[static_cast<int>(place)]; }
