#pragma once
// The whole set-up program driven by random keys on a headless screen, session after session in
// one scratch directory, with question files there and missing, some of them damaged. Keys are
// drawn from those the program knows plus noise; before each key is handed over the run checks
// that the program-wide state keeps its invariants, that every dialog and box gave back the screen
// under it cell for cell once it was left, that each dialog stored what was chosen or typed and
// nothing else, and that test.ini changed only through "Сохранить изменения".

#include <array>
#include <cstdint>
#include <string>

struct RandomKeyRunOptions {
  long long keys = 30000;
  std::uint64_t seed = 1;
  // Every so many sessions run with the directory read-only, where every save must fail and leave
  // the old test.ini whole; 0 never.
  int readOnlyEvery = 7;
};

// Where the program stood when it took a key.
enum class KeyPlace {
  TitleScreen,
  MainMenu,
  OrderDialog,
  ModeDialog,
  DurationField,
  SaveFailedBox,
  TopicList,
  TotalBox,
  RangeField,
};
constexpr int KeyPlaceCount = 9;

const char* KeyPlaceName(KeyPlace place);

struct RandomKeyRunFigures {
  long long keys = 0;            // keys handed over, an extended key counted once
  long long mouseEvents = 0;     // of them, keys handed over as the click or wheel that does the same
  long long sessions = 0;        // runs from the title screen to the way out
  long long dialogsChecked = 0;  // dialogs and boxes left, the screen under them compared
  long long saves = 0;           // test.ini written and compared with the settings
  long long refusedSaves = 0;    // saves into the read-only directory, the old file found whole
  std::array<long long, KeyPlaceCount> keysAt{};
  double seconds = 0;
  std::string failure;  // the first check that did not hold, with the keys before it; empty if none
};

RandomKeyRunFigures RunRandomKeys(const RandomKeyRunOptions& options);
