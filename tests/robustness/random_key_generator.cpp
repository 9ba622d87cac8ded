#include "tests/robustness/random_key_generator.h"

#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "textui/console/console.h"
#include "textui/console/headless_device.h"
#include "textui/kit/screen.h"

using namespace console;

namespace random_keys {
namespace {

enum class Kind {
  Enter,
  Esc,
  Up,
  Down,
  Left,
  Right,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  Home,
  End,
  Backspace,
  Digit,
  Sign,
  Blank,
  Letter,
  Noise,
};
constexpr int KindCount = 19;

// How often each kind of key is drawn at each place, in the order of Kind: mostly the keys the
// place knows, so that the run gets deep into the program, and always some of everything.
constexpr double DrawWeights[KeyPlaceCount][KindCount] = {
    // Enter Esc Up Down Left Right PgUp PgDn Ins Del F1 Home End BS Digit Sign Blank Letter Noise
    {30, 5, 3, 3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 5, 1, 5, 10, 25},      // title screen
    {28, 1.5, 25, 32, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 1, 1, 5},  // main menu
    {20, 10, 28, 28, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 1, 1, 5},   // order dialog
    {20, 10, 28, 28, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 1, 1, 5},   // mode dialog
    {14, 6, 1, 1, 5, 5, 1, 1, 4, 6, 1, 1, 1, 6, 35, 4, 3, 4, 6},       // duration field
    {30, 5, 3, 3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 5, 1, 5, 10, 25},      // save failed box
    {12, 5, 16, 20, 1, 1, 8, 8, 14, 1, 6, 1, 1, 1, 1, 0.5, 1, 1, 5},   // topic list
    {30, 5, 3, 3, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 5, 1, 5, 10, 25},      // total box
    {14, 6, 1, 1, 5, 5, 1, 1, 4, 6, 1, 1, 1, 6, 35, 4, 3, 4, 6},       // range field
};

constexpr MouseEvent At(MouseAction action, int column, int row) {
  return {action, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

bool WaitsForAnyKey(KeyPlace place) {
  return place == KeyPlace::TitleScreen || place == KeyPlace::SaveFailedBox || place == KeyPlace::TotalBox;
}

}  // namespace

KeyGenerator::KeyGenerator(std::uint64_t seed) : random_(seed) {
  for (int place = 0; place < KeyPlaceCount; ++place)
    draws_[place] = std::discrete_distribution<int>(std::begin(DrawWeights[place]), std::end(DrawWeights[place]));
}

std::string KeyGenerator::Draw(KeyPlace place) {
  auto pick = [this](int low, int high) { return Pick(low, high); };
  switch (static_cast<Kind>(draws_[static_cast<int>(place)](random_))) {
    case Kind::Enter:
      return "\r";
    case Kind::Esc:
      return "\x1b";
    case Kind::Up:
      return ExtendedKey(ScanUp);
    case Kind::Down:
      return ExtendedKey(ScanDown);
    case Kind::Left:
      return ExtendedKey(ScanLeft);
    case Kind::Right:
      return ExtendedKey(ScanRight);
    case Kind::PgUp:
      return ExtendedKey(ScanPgUp);
    case Kind::PgDn:
      return ExtendedKey(ScanPgDn);
    case Kind::Ins:
      return ExtendedKey(ScanIns);
    case Kind::Del:
      return ExtendedKey(ScanDel);
    case Kind::F1:
      return ExtendedKey(ScanF1);
    case Kind::Home:
      return ExtendedKey(ScanHome);
    case Kind::End:
      return ExtendedKey(ScanEnd);
    case Kind::Backspace:
      return "\b";
    case Kind::Digit:
      return std::string(1, static_cast<char>('0' + pick(0, 9)));
    case Kind::Sign:
      return pick(0, 1) == 0 ? "-" : "+";
    case Kind::Blank:
      return " ";
    case Kind::Letter: {
      static const std::string latin = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZyYnN";
      if (pick(0, 1) == 0)
        return std::string(1, latin[static_cast<std::size_t>(pick(0, static_cast<int>(latin.size()) - 1))]);
      const int cyrillic = pick(0, 65);  // А to п, then р to ё
      return std::string(1, static_cast<char>(cyrillic < 48 ? 0x80 + cyrillic : 0xE0 + cyrillic - 48));
    }
    case Kind::Noise:
      if (pick(0, 1) == 0) return std::string(1, static_cast<char>(pick(1, 255)));
      return std::string{'\0', static_cast<char>(pick(0, 255))};
  }
  return "\r";
}

std::string KeyName(const std::string& bytes) {
  static const std::pair<int, const char*> scanNames[] = {
      {ScanUp, "Up"},     {ScanDown, "Down"}, {ScanLeft, "Left"}, {ScanRight, "Right"},
      {ScanPgUp, "PgUp"}, {ScanPgDn, "PgDn"}, {ScanIns, "Ins"},   {ScanDel, "Del"},
      {ScanF1, "F1"},     {ScanHome, "Home"}, {ScanEnd, "End"},
  };
  char text[24];
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (bytes.size() == 2) {
    for (const auto& [scan, name] : scanNames)
      if (static_cast<unsigned char>(bytes[1]) == scan) return name;
    std::snprintf(text, sizeof text, "0 then 0x%02X", static_cast<unsigned char>(bytes[1]));
    return text;
  }
  if (first == KeyEnter) return "Enter";
  if (first == KeyEsc) return "Esc";
  if (first == KeyBackspace) return "Backspace";
  if (first > 32 && first < 127) return std::string("'") + static_cast<char>(first) + "'";
  std::snprintf(text, sizeof text, "0x%02X", first);
  return text;
}

bool IsExtended(const std::string& key, std::int16_t scan) {
  return key.size() == 2 && key[0] == '\0' && static_cast<unsigned char>(key[1]) == scan;
}

std::optional<MouseEvent> KeyGenerator::MouseInPlaceOf(KeyPlace place, const std::string& key) {
  if (Pick(0, 99) >= 15) return std::nullopt;
  const int column = Pick(1, ScreenColumns), row = Pick(1, ScreenRows);
  if (WaitsForAnyKey(place)) return At(MouseAction::LeftPress, column, row);
  if (IsExtended(key, ScanUp)) return At(MouseAction::WheelUp, column, row);
  if (IsExtended(key, ScanDown)) return At(MouseAction::WheelDown, column, row);
  // A key with a button on the status line shown now: a click on any cell of its hint.
  std::vector<int> columns;
  for (int x = 1; x <= ScreenColumns; ++x) {
    const std::optional<kit::StatusKey> button = kit::StatusKeyAt(static_cast<std::int16_t>(x), ScreenRows);
    if (!button) continue;
    const bool same = button->code == 0 ? IsExtended(key, button->scan)
                                        : key == std::string(1, static_cast<char>(button->code));
    if (same) columns.push_back(x);
  }
  if (columns.empty()) return std::nullopt;
  return At(MouseAction::LeftPress, columns[static_cast<std::size_t>(Pick(0, static_cast<int>(columns.size()) - 1))],
            ScreenRows);
}

std::optional<MouseEvent> KeyGenerator::IdleMouse(KeyPlace place) {
  if (Pick(0, 99) >= 5) return std::nullopt;
  const int column = Pick(1, ScreenColumns);
  // The wheel does not take a box away; the top row holds nothing to click but in the topic list,
  // where it is the frame, and on the status line only the hints of keys are buttons.
  if (WaitsForAnyKey(place)) return At(Pick(0, 1) == 0 ? MouseAction::WheelUp : MouseAction::WheelDown, column, 5);
  if (Pick(0, 1) == 0 && !kit::StatusKeyAt(static_cast<std::int16_t>(column), ScreenRows))
    return At(MouseAction::LeftPress, column, ScreenRows);
  return At(MouseAction::LeftPress, column, 1);
}

}  // namespace random_keys
