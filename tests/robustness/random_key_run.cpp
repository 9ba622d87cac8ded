#include "tests/robustness/random_key_run.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

#include "common/cp866.h"
#include "common/int16.h"
#include "common/topic_catalogue.h"
#include "setup/program_flow.h"
#include "setup/record/test_settings.h"
#include "setup/screen_layout.h"
#include "tests/support/permission_checks.h"
#include "tests/support/settings_description.h"
#include "textui/console/console.h"
#include "textui/console/headless_device.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;
using namespace test_support;

namespace {

using Cells = std::array<std::uint8_t, TextMemoryBytes>;

struct Rect {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The rectangle a dialog saves: its box, with the two columns and the row of its shadow side.
constexpr Rect AreaOf(ScreenRect box) { return {box.left, box.top, box.right + 2, box.bottom + 1}; }
constexpr Rect OrderArea = AreaOf(layout::OrderBox);
constexpr Rect ModeArea = AreaOf(layout::ModeBox);
constexpr Rect DurationArea = AreaOf(layout::DurationBox);
constexpr Rect RangeArea = AreaOf(layout::RangeBox);

constexpr int MenuColumn = layout::MainMenuColumn, MenuFirstRow = layout::MainMenuRow, MenuItemCount = 6;
constexpr int MenuWidth = 19;  // the longest item, "Сохранить изменения"
constexpr int ListColumn = layout::TopicListColumn, ListFirstRow = layout::TopicListFirstRow;
constexpr int ListRows = layout::TopicListRows, ListWidth = layout::TopicListWidth, MarkColumn = ListColumn - 1;
constexpr int RangeFieldColumn = layout::RangeFieldColumn, FirstFieldRow = layout::RangeFirstFieldRow;
constexpr int SecondFieldRow = layout::RangeSecondFieldRow;
constexpr int MainItemSave = 5, MainItemLeave = 6;
constexpr std::uint8_t MenuItem = layout::MainMenuItemAttribute, MenuBar = layout::MainMenuBarAttribute;
constexpr std::uint8_t ListItem = layout::TopicListItemAttribute, ListBar = layout::TopicListBarAttribute;
constexpr std::uint8_t ChoiceItem = layout::DialogTextAttribute, ChoiceBar = layout::DialogBarAttribute;

std::uint8_t CharAt(const Cells& cells, int x, int y) { return cells[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2)]; }
std::uint8_t AttributeAt(const Cells& cells, int x, int y) {
  return cells[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2 + 1)];
}
void SetAttributeAt(Cells& cells, int x, int y, std::uint8_t attribute) {
  cells[static_cast<std::size_t>((y - 1) * 160 + (x - 1) * 2 + 1)] = attribute;
}

Cells ScreenNow() {
  Cells cells;
  std::memcpy(cells.data(), TextMemory, TextMemoryBytes);
  return cells;
}

// The characters of count cells from (x, y), as code page 866 bytes.
std::string TextAt(const Cells& cells, int x, int y, int count) {
  std::string text;
  for (int column = x; column < x + count; ++column) text += static_cast<char>(CharAt(cells, column, y));
  return text;
}

// Whether the count cells from (x, y) show text, filled up with blanks.
bool ShowsField(const Cells& cells, int x, int y, const char* text, int count) {
  const std::uint8_t* cell = cells.data() + (y - 1) * 160 + (x - 1) * 2;
  bool ended = false;
  for (int i = 0; i < count; ++i, cell += 2) {
    ended = ended || text[i] == '\0';
    if (*cell != (ended ? ' ' : static_cast<std::uint8_t>(text[i]))) return false;
  }
  return true;
}

bool RowHolds(const Cells& cells, int y, const std::string& text) {
  return TextAt(cells, 1, y, ScreenColumns).find(text) != std::string::npos;
}

// The one row of rows first to first + count - 1 whose width cells from x all carry the
// highlight; -1 when no row or more than one does.
int BarRow(const Cells& cells, int x, int first, int count, int width, std::uint8_t highlight) {
  int found = -1;
  for (int y = first; y < first + count; ++y) {
    bool bar = true;
    for (int column = x; column < x + width && bar; ++column) bar = AttributeAt(cells, column, y) == highlight;
    if (!bar) continue;
    if (found != -1) return -1;
    found = y;
  }
  return found;
}

void TakeBarOff(Cells& cells, int x, int y, int width, std::uint8_t normal) {
  for (int column = x; column < x + width; ++column) SetAttributeAt(cells, column, y, normal);
}

std::string CellText(const Cells& cells, int x, int y) {
  char attribute[8];
  std::snprintf(attribute, sizeof attribute, "0x%02X", AttributeAt(cells, x, y));
  return "'" + Cp866ToUtf8(std::string(1, static_cast<char>(CharAt(cells, x, y)))) + "' in " + attribute;
}

// The first cell outside skip where the screens differ, described; empty when none does.
std::string FirstDifference(const Cells& expected, const Cells& actual, const Rect* skip = nullptr) {
  if (skip == nullptr && expected == actual) return {};
  for (int y = 1; y <= ScreenRows; ++y) {
    const std::size_t row = static_cast<std::size_t>(y - 1) * 160;
    if (std::memcmp(expected.data() + row, actual.data() + row, 160) == 0) continue;
    for (int x = 1; x <= ScreenColumns; ++x) {
      if (skip != nullptr && skip->Contains(x, y)) continue;
      if (CharAt(expected, x, y) == CharAt(actual, x, y) && AttributeAt(expected, x, y) == AttributeAt(actual, x, y))
        continue;
      return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " + CellText(actual, x, y) +
             " where it showed " + CellText(expected, x, y);
    }
  }
  return {};
}

std::string WholeScreen(const Cells& cells) { return ScreenDump(cells.data()); }

std::int16_t Wrapped(int value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// What test.ini must hold after a save of these settings.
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

// The settings as the next start reads them back from their file: unselected topics lose their range.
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
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// What of test.ini shows that it was written: a replaced file is a new inode, a rewritten one
// has a new time.
struct FileIdentity {
  bool exists = false;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const char* name) {
  struct stat status {};
  if (::stat(name, &status) != 0) return {};
  return {true, status.st_ino, status.st_size,
          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

enum class Draw {
  Enter, Esc, Up, Down, Left, Right, PgUp, PgDn, Ins, Del, F1, Home, End, Backspace, Digit, Sign, Blank, Letter, Noise,
};
constexpr int DrawCount = 19;

// How often each kind of key is drawn at each place, in the order of Draw: mostly the keys the
// place knows, so that the run gets deep into the program, and always some of everything.
constexpr double DrawWeights[KeyPlaceCount][DrawCount] = {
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

std::string KeyName(const std::string& bytes) {
  static const std::pair<int, const char*> scanNames[] = {
      {ScanUp, "Up"},   {ScanDown, "Down"}, {ScanLeft, "Left"}, {ScanRight, "Right"}, {ScanPgUp, "PgUp"},
      {ScanPgDn, "PgDn"}, {ScanIns, "Ins"}, {ScanDel, "Del"},   {ScanF1, "F1"},       {ScanHome, "Home"},
      {ScanEnd, "End"},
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

class RandomKeyRun : public ConsoleDevice {
 public:
  RandomKeyRun(const RandomKeyRunOptions& options, RandomKeyRunFigures& figures)
      : options_(options), figures_(figures), random_(options.seed) {
    for (int place = 0; place < KeyPlaceCount; ++place)
      draws_[place] = std::discrete_distribution<int>(std::begin(DrawWeights[place]), std::end(DrawWeights[place]));
  }

  void Run();

  void Present(const std::uint8_t*, int, int) override {}
  bool KeyReady() override;
  void AwaitKey() override;
  std::uint8_t TakeKey() override;
  void Sleep(int milliseconds) override;
  void Bell() override {}

 private:
  struct PendingByte {
    std::uint8_t byte;
    long long at;
    std::string key;  // the whole key, on its first byte only
  };

  // A dialog opened from the main menu, and what came of it.
  struct MainAction {
    int item = 0;
    TestSettingsRecord before{};
    std::string closedWith;  // the key that ended it
    int chosen = 0;          // the item under the order or mode bar at Enter
    std::string fieldText;   // the duration field at Enter
    bool saveSeen = false;
    bool saveFailed = false;  // the bar then stays on the item, for another try
  };

  enum class ListAction { RangeDialog, Total, Mark };
  // What the topic list did on its last key that must show once it takes the next one.
  struct ListReturn {
    ListAction action{};
    Cells screen{};
    int barRow = 0;  // screen row of the bar
    TestSettingsRecord before{};
    int topic = 0;
    TopicRange expectedRange{};
  };

  struct TopicFile {
    std::optional<int> count;  // as the range dialog must show it; none when not to be checked
    bool exists = false;
  };

  [[noreturn]] void Fail(const std::string& what);
  KeyPlace Classify();
  std::string DrawKey(KeyPlace place);
  void BeforeKey(const std::string& key);
  void CheckInvariants();
  void AtMainMenu(const std::string& key);
  void FinishMainAction(int barItem);
  void InChoiceDialog(const std::string& key, const Rect& area, int firstRow, int items, int width);
  void InDurationField(const std::string& key);
  void InSaveFailedBox();
  void AtTopicList(const std::string& key);
  void CheckListPage(const Cells& cells, int barRow);
  void InTotalBox();
  void InRangeField(const std::string& key);
  void CheckOutside(const Cells& expected, const Rect& area, const char* what);

  void RunSession();
  void PrepareSession();
  void WriteTopicFile(int topic);
  void WriteDamagedSettingsFile();
  void CheckDirectory();

  const RandomKeyRunOptions& options_;
  RandomKeyRunFigures& figures_;
  std::mt19937_64 random_;
  std::array<std::discrete_distribution<int>, KeyPlaceCount> draws_;

  std::deque<PendingByte> pending_;
  long long clock_ = 0;
  long long pollsSinceKey_ = 0;
  int windDownKeys_ = 0;
  std::deque<std::string> history_;  // the latest keys, with where they were taken

  std::array<TopicFile, TopicCount> topicFiles_{};
  FileIdentity settingsFile_;
  std::optional<TestSettingsRecord> expectedAtStart_ = AsReadBack(ExpectedSettings({}));
  std::optional<Cells> mainScreen_;  // without its bar
  std::optional<Cells> listFrame_;

  // The session under way.
  bool readOnly_ = false;
  bool firstMenuKey_ = true;
  bool endAsked_ = false;
  std::optional<MainAction> mainAction_;
  std::optional<ListReturn> listReturn_;
};

const char* const PlaceNames[KeyPlaceCount] = {
    "title screen", "main menu",  "order dialog", "mode dialog",       "duration field",
    "save failed box", "topic list", "total box",  "question range field",
};

void RandomKeyRun::Fail(const std::string& what) {
  if (figures_.failure.empty()) {
    figures_.failure = "seed " + std::to_string(options_.seed) + ", key " + std::to_string(figures_.keys) +
                       ", session " + std::to_string(figures_.sessions) + ": " + what + "\nlatest keys:";
    for (const std::string& key : history_) figures_.failure += " " + key;
    figures_.failure += "\nscreen:\n" + WholeScreen(ScreenNow());
  }
  throw std::runtime_error(figures_.failure);
}

bool RandomKeyRun::KeyReady() {
  if (++pollsSinceKey_ > 1000000) Fail("the program polls for a key without end and never reads one");
  return !pending_.empty() && pending_.front().at <= clock_;
}

void RandomKeyRun::AwaitKey() {
  if (pending_.empty()) {
    const KeyPlace place = Classify();
    const long long at = clock_ + 10000;
    // Now and then keys come typed ahead, several at one moment.
    const int count = std::uniform_int_distribution<int>(0, 99)(random_) < 3
                          ? std::uniform_int_distribution<int>(2, 5)(random_)
                          : 1;
    for (int i = 0; i < count; ++i) {
      std::string key;
      if (figures_.keys + static_cast<long long>(pending_.size()) < options_.keys) {
        key = DrawKey(place);
      } else {
        if (++windDownKeys_ > 12) Fail("Esc after Esc does not lead out of the program");
        key = std::string(1, static_cast<char>(KeyEsc));
      }
      for (std::size_t b = 0; b < key.size(); ++b)
        pending_.push_back({static_cast<std::uint8_t>(key[b]), at, b == 0 ? key : std::string{}});
    }
  }
  if (pending_.front().at > clock_) clock_ = pending_.front().at;
}

std::uint8_t RandomKeyRun::TakeKey() {
  if (pending_.empty() || pending_.front().at > clock_) AwaitKey();
  pollsSinceKey_ = 0;
  PendingByte next = pending_.front();
  pending_.pop_front();
  if (!next.key.empty()) BeforeKey(next.key);
  return next.byte;
}

std::string RandomKeyRun::DrawKey(KeyPlace place) {
  auto pick = [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); };
  switch (static_cast<Draw>(draws_[static_cast<int>(place)](random_))) {
    case Draw::Enter: return "\r";
    case Draw::Esc: return "\x1b";
    case Draw::Up: return ExtendedKey(ScanUp);
    case Draw::Down: return ExtendedKey(ScanDown);
    case Draw::Left: return ExtendedKey(ScanLeft);
    case Draw::Right: return ExtendedKey(ScanRight);
    case Draw::PgUp: return ExtendedKey(ScanPgUp);
    case Draw::PgDn: return ExtendedKey(ScanPgDn);
    case Draw::Ins: return ExtendedKey(ScanIns);
    case Draw::Del: return ExtendedKey(ScanDel);
    case Draw::F1: return ExtendedKey(ScanF1);
    case Draw::Home: return ExtendedKey(ScanHome);
    case Draw::End: return ExtendedKey(ScanEnd);
    case Draw::Backspace: return "\b";
    case Draw::Digit: return std::string(1, static_cast<char>('0' + pick(0, 9)));
    case Draw::Sign: return pick(0, 1) == 0 ? "-" : "+";
    case Draw::Blank: return " ";
    case Draw::Letter: {
      static const std::string latin = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZyYnN";
      if (pick(0, 1) == 0) return std::string(1, latin[static_cast<std::size_t>(pick(0, static_cast<int>(latin.size()) - 1))]);
      const int cyrillic = pick(0, 65);  // А to п, then р to ё
      return std::string(1, static_cast<char>(cyrillic < 48 ? 0x80 + cyrillic : 0xE0 + cyrillic - 48));
    }
    case Draw::Noise:
      if (pick(0, 1) == 0) return std::string(1, static_cast<char>(pick(1, 255)));
      return std::string{'\0', static_cast<char>(pick(0, 255))};
  }
  return "\r";
}

KeyPlace RandomKeyRun::Classify() {
  const int buffers = ScreenSavesInUse();
  const bool cursorShown = QueryConsole().cursorRow <= ScreenRows;
  switch (BarState.itemWidth) {
    case 0:
      if (buffers == 0) return KeyPlace::TitleScreen;
      break;
    case MenuWidth:
      if (buffers == 0 && !cursorShown) return KeyPlace::MainMenu;
      if (buffers == 1) return cursorShown ? KeyPlace::DurationField : KeyPlace::SaveFailedBox;
      break;
    case 16:
      if (buffers == 1) return KeyPlace::OrderDialog;
      break;
    case 25:
      if (buffers == 1) return KeyPlace::ModeDialog;
      break;
    case ListWidth:
      if (buffers == 1 && !cursorShown) return KeyPlace::TopicList;
      if (buffers == 2) return cursorShown ? KeyPlace::RangeField : KeyPlace::TotalBox;
      break;
    default:
      break;
  }
  Fail("the program waits for a key at no place it has: bar width " + std::to_string(BarState.itemWidth) + ", " +
       std::to_string(buffers) + " screen-save buffers taken, cursor " + (cursorShown ? "shown" : "hidden"));
}

void RandomKeyRun::BeforeKey(const std::string& key) {
  ++figures_.keys;
  const KeyPlace place = Classify();
  ++figures_.keysAt[static_cast<std::size_t>(place)];
  history_.push_back(KeyName(key) + "@" + KeyPlaceName(place));
  if (history_.size() > 24) history_.pop_front();
  CheckInvariants();
  switch (place) {
    case KeyPlace::TitleScreen:
      break;
    case KeyPlace::MainMenu:
      AtMainMenu(key);
      break;
    case KeyPlace::OrderDialog:
      InChoiceDialog(key, OrderArea, layout::OrderFirstChoiceRow, 2, 16);
      break;
    case KeyPlace::ModeDialog:
      InChoiceDialog(key, ModeArea, layout::ModeFirstChoiceRow, 3, 25);
      break;
    case KeyPlace::DurationField:
      InDurationField(key);
      break;
    case KeyPlace::SaveFailedBox:
      InSaveFailedBox();
      break;
    case KeyPlace::TopicList:
      AtTopicList(key);
      break;
    case KeyPlace::TotalBox:
      InTotalBox();
      break;
    case KeyPlace::RangeField:
      InRangeField(key);
      break;
  }
}

void RandomKeyRun::CheckInvariants() {
  for (int topic = 0; topic < TopicCount; ++topic)
    if (TestSettings.selected[topic] != 0 && TestSettings.selected[topic] != 1)
      Fail("topic " + std::to_string(topic) + " has the selection flag " + std::to_string(TestSettings.selected[topic]));
  const BarStateRecord bar = BarState;
  if (bar.listTop < 0 || bar.listTop >= TopicCount || bar.listCursorRow < 0 || bar.listCursorRow >= ListRows ||
      bar.listTop + bar.listCursorRow >= TopicCount)
    Fail("the list position is top " + std::to_string(bar.listTop) + ", row " + std::to_string(bar.listCursorRow));
  const bool knownColours = (bar.normalAttribute == 0 && bar.highlightAttribute == 0) ||
                            (bar.normalAttribute == MenuItem && bar.highlightAttribute == MenuBar) ||
                            (bar.normalAttribute == ListItem && bar.highlightAttribute == ListBar) ||
                            (bar.normalAttribute == ChoiceItem && bar.highlightAttribute == ChoiceBar);
  if (!knownColours)
    Fail("the bar colours are " + std::to_string(bar.normalAttribute) + " and " + std::to_string(bar.highlightAttribute));
  const ConsoleWindow window = QueryConsole().window;
  if (window.left != 1 || window.top != 1 || window.right != ScreenColumns || window.bottom != ScreenRows)
    Fail("the console window is not the whole screen while the program waits for a key");
  if (!(IdentityOf("test.ini") == settingsFile_)) Fail("test.ini changed without a save");
}

void RandomKeyRun::AtMainMenu(const std::string& key) {
  Cells screen = ScreenNow();
  const int barRow = BarRow(screen, MenuColumn, MenuFirstRow, MenuItemCount, MenuWidth, MenuBar);
  if (barRow < 0) Fail("the main menu shows no single bar");
  TakeBarOff(screen, MenuColumn, barRow, MenuWidth, MenuItem);
  if (!mainScreen_) mainScreen_ = screen;
  if (const std::string difference = FirstDifference(*mainScreen_, screen); !difference.empty())
    Fail("the main screen is not as it was drawn: " + difference);
  const int barItem = barRow - MenuFirstRow + 1;

  if (firstMenuKey_) {
    firstMenuKey_ = false;
    if (barItem != 1) Fail("the main menu starts on item " + std::to_string(barItem));
    if (expectedAtStart_ && !SameSettings(TestSettings, *expectedAtStart_))
      Fail("the settings read at start are " + DescribeSettings(TestSettings) + " where the last save held " +
           DescribeSettings(*expectedAtStart_));
  }
  if (mainAction_) FinishMainAction(barItem);

  if (key == "\r") {
    if (barItem == MainItemLeave) endAsked_ = true;
    else mainAction_ = MainAction{barItem, TestSettings, {}, 0, {}, false};
  } else if (key == "\x1b") {
    endAsked_ = true;
  }
}

void RandomKeyRun::FinishMainAction(int barItem) {
  const MainAction action = *mainAction_;
  mainAction_.reset();
  ++figures_.dialogsChecked;
  if (barItem != action.item + (action.saveFailed ? 0 : 1))
    Fail("after item " + std::to_string(action.item) + " the bar stands on item " + std::to_string(barItem));
  TestSettingsRecord expected = action.before;
  const bool entered = action.closedWith == "\r";
  if (action.item != 2 && action.item != MainItemSave && !entered && action.closedWith != "\x1b")
    Fail("the dialog of item " + std::to_string(action.item) + " closed on neither Enter nor Esc");
  switch (action.item) {
    case 1:
      if (entered) expected.order = static_cast<QuestionOrder>(action.chosen);
      break;
    case 2:
      std::memcpy(expected.selected, TestSettings.selected, sizeof expected.selected);
      std::memcpy(expected.range, TestSettings.range, sizeof expected.range);
      break;
    case 3:
      if (entered) expected.mode = static_cast<TestMode>(action.chosen);
      break;
    case 4:
      if (entered) expected.duration = DecimalToInt16(action.fieldText.c_str());
      break;
    case MainItemSave:
      if (!action.saveSeen) Fail("\"Сохранить изменения\" neither saved nor said that it could not");
      break;
    default:
      break;
  }
  if (!SameSettings(TestSettings, expected))
    Fail("item " + std::to_string(action.item) + " left the settings " + DescribeSettings(TestSettings) +
         " where they should be " + DescribeSettings(expected));
}

void RandomKeyRun::CheckOutside(const Cells& expected, const Rect& area, const char* what) {
  if (const std::string difference = FirstDifference(expected, ScreenNow(), &area); !difference.empty())
    Fail(std::string(what) + " drew outside its rectangle: " + difference);
}

void RandomKeyRun::InChoiceDialog(const std::string& key, const Rect& area, int firstRow, int items, int width) {
  if (!mainAction_) Fail("a choice dialog is open without the main menu having opened it");
  CheckOutside(*mainScreen_, area, "a choice dialog");
  if (key == "\r") {
    const int barRow = BarRow(ScreenNow(), layout::ChoiceColumn, firstRow, items, width, ChoiceBar);
    if (barRow < 0) Fail("the choice dialog shows no single bar");
    mainAction_->closedWith = key;
    mainAction_->chosen = barRow - firstRow + 1;
  } else if (key == "\x1b") {
    mainAction_->closedWith = key;
  }
}

void RandomKeyRun::InDurationField(const std::string& key) {
  if (!mainAction_ || mainAction_->item != 4) Fail("the duration field is open without the main menu having opened it");
  CheckOutside(*mainScreen_, DurationArea, "the duration dialog");
  const ConsoleState console = QueryConsole();
  if (console.cursorRow != layout::DurationFieldRow || console.cursorColumn < layout::DurationFieldColumn ||
      console.cursorColumn > layout::DurationFieldColumn + 2)
    Fail("the cursor of the duration field stands outside it");
  if (key == "\r") mainAction_->fieldText = TextAt(ScreenNow(), layout::DurationFieldColumn, layout::DurationFieldRow, 3);
  if (key == "\r" || key == "\x1b") mainAction_->closedWith = key;
}

void RandomKeyRun::InSaveFailedBox() {
  if (!readOnly_) Fail("a save into a writable directory failed");
  if (!mainAction_ || mainAction_->item != MainItemSave) Fail("a save failed without the main menu having asked for one");
  const char* const message = cp866<"Установки не сохранены: записать test.ini не удалось.">;
  if (!RowHolds(ScreenNow(), 10, message)) Fail("the box of a failed save does not say so");
  const int half = (static_cast<int>(std::strlen(message)) + 1) / 2;
  CheckOutside(*mainScreen_, Rect{37 - half, 9, 44 + half, 13}, "the box of a failed save");
  if (!mainAction_->saveSeen) ++figures_.refusedSaves;
  mainAction_->saveSeen = true;
  mainAction_->saveFailed = true;
}

void RandomKeyRun::Sleep(int milliseconds) {
  clock_ += milliseconds;
  if (ScreenSavesInUse() != 1 || BarState.itemWidth != MenuWidth ||
      !RowHolds(ScreenNow(), 10, cp866<"Установки сохранены.">))
    return;
  if (readOnly_) Fail("a save into the read-only directory said it saved");
  if (!mainAction_ || mainAction_->item != MainItemSave) Fail("a save happened without the main menu asking for one");
  const std::string written = ReadWholeFile("test.ini");
  const std::string expected = SettingsFileBytes(TestSettings);
  if (written != expected) Fail("test.ini holds\n" + written + "\nwhere the settings make\n" + expected);
  settingsFile_ = IdentityOf("test.ini");
  expectedAtStart_ = AsReadBack(TestSettings);
  mainAction_->saveSeen = true;
  ++figures_.saves;
}

void RandomKeyRun::CheckListPage(const Cells& cells, int barRow) {
  const int top = BarState.listTop;
  for (int row = 0; row < ListRows; ++row) {
    const int y = ListFirstRow + row;
    const int topic = top + row;
    const char* title = topic < TopicCount ? TopicCatalogue.titles[topic] : "";
    const std::uint8_t mark = topic < TopicCount && TestSettings.selected[topic] == 1 ? 0x07 : ' ';
    if (!ShowsField(cells, ListColumn, y, title, ListWidth))
      Fail("row " + std::to_string(y) + " of the topic list does not show topic " + std::to_string(topic));
    if (CharAt(cells, MarkColumn, y) != mark)
      Fail("the mark of topic " + std::to_string(topic) + " does not show its selection flag");
    if (y != barRow && AttributeAt(cells, ListColumn, y) != ListItem) Fail("a list row off the bar is not in its colours");
  }
  if (barRow - ListFirstRow + top >= TopicCount) Fail("the bar of the topic list stands on a blank row");
}

void RandomKeyRun::AtTopicList(const std::string& key) {
  const Cells screen = ScreenNow();
  const int barRow = BarRow(screen, ListColumn, ListFirstRow, ListRows, ListWidth, ListBar);
  if (barRow < 0) Fail("the topic list shows no single bar");
  CheckListPage(screen, barRow);
  // The frame, the caption and the status line stay as the list first drew them.
  const Rect page{MarkColumn, ListFirstRow, ScreenColumns - 1, ListFirstRow + ListRows - 1};
  if (!listFrame_) listFrame_ = screen;
  if (const std::string difference = FirstDifference(*listFrame_, screen, &page); !difference.empty())
    Fail("the frame of the topic list changed: " + difference);

  if (listReturn_) {
    const ListReturn done = *listReturn_;
    listReturn_.reset();
    TestSettingsRecord expected = done.before;
    if (done.action == ListAction::Mark) {
      expected.selected[done.topic] = static_cast<std::int16_t>(1 - done.before.selected[done.topic]);
    } else {
      ++figures_.dialogsChecked;
      if (const std::string difference = FirstDifference(done.screen, screen); !difference.empty())
        Fail(std::string(done.action == ListAction::Total ? "the total box" : "the question range dialog") +
             " did not give the list back as it was: " + difference);
      if (done.action == ListAction::RangeDialog) expected.range[done.topic] = done.expectedRange;
    }
    if (!SameSettings(TestSettings, expected))
      Fail("the topic list left the settings " + DescribeSettings(TestSettings) + " where they should be " +
           DescribeSettings(expected));
  }

  const int topic = BarState.listTop + barRow - ListFirstRow;
  if (key == "\r") {
    listReturn_ = ListReturn{ListAction::RangeDialog, screen, barRow, TestSettings, topic, TestSettings.range[topic]};
  } else if (IsExtended(key, ScanF1)) {
    listReturn_ = ListReturn{ListAction::Total, screen, barRow, TestSettings, topic, {}};
  } else if (IsExtended(key, ScanIns)) {
    listReturn_ = ListReturn{ListAction::Mark, screen, barRow, TestSettings, topic, {}};
  }
}

void RandomKeyRun::InTotalBox() {
  if (!listReturn_ || listReturn_->action != ListAction::Total) Fail("a total box shows without F1 in the list");
  char text[48];
  std::snprintf(text, sizeof text, cp866<" Выбрано вопросов : %d ">, SelectedTotal(TestSettings));
  const Cells screen = ScreenNow();
  if (!RowHolds(screen, 10, text)) Fail("the total box does not show the total " + std::to_string(SelectedTotal(TestSettings)));
  const int half = (static_cast<int>(std::strlen(text)) + 1) / 2;
  CheckOutside(listReturn_->screen, Rect{37 - half, 9, 44 + half, 13}, "the total box");
}

void RandomKeyRun::InRangeField(const std::string& key) {
  if (!listReturn_ || listReturn_->action != ListAction::RangeDialog)
    Fail("a question range field is open without Enter in the list");
  ListReturn& open = *listReturn_;
  Cells under = open.screen;
  TakeBarOff(under, ListColumn, open.barRow, ListWidth, ListItem);
  CheckOutside(under, RangeArea, "the question range dialog");

  const Cells screen = ScreenNow();
  const std::optional<int> count = topicFiles_[static_cast<std::size_t>(open.topic)].count;
  if (count) {
    char caption[48];
    std::snprintf(caption, sizeof caption, cp866<"в данной теме : %d.">, *count);
    const int column = layout::RangeTextColumn, row = layout::RangeCountCaptionRow;
    if (*count == -1 ? TextAt(screen, column, row, 40) != std::string(40, ' ')
                     : TextAt(screen, column, row, static_cast<int>(std::strlen(caption))) != caption)
      Fail("the question range dialog of topic " + std::to_string(open.topic) + " does not show the count " +
           std::to_string(*count));
  }
  // Sequential order asks for the first and the last question, random order for the count alone.
  const ConsoleState console = QueryConsole();
  const bool sequential = TestSettings.order == OrderSequential;
  const bool firstField = console.cursorRow == FirstFieldRow;
  const bool secondField = sequential && console.cursorRow == SecondFieldRow;
  const bool fieldsAsked = sequential || TestSettings.order == OrderRandom;
  if (!fieldsAsked || !(firstField || secondField) || console.cursorColumn < RangeFieldColumn ||
      console.cursorColumn > RangeFieldColumn + 2)
    Fail("the cursor of the question range dialog stands outside its fields");
  if (key != "\r") return;
  const auto stored = Wrapped(DecimalToInt16(TextAt(screen, RangeFieldColumn, console.cursorRow, 3).c_str()) - 1);
  if (sequential && firstField) open.expectedRange.first = stored;
  else open.expectedRange.last = stored;
}

void RandomKeyRun::WriteTopicFile(int topic) {
  const std::string name = std::string(TopicCatalogue.stems[topic]) + ".txt";
  std::error_code ignored;
  std::filesystem::remove_all(name, ignored);
  TopicFile& file = topicFiles_[static_cast<std::size_t>(topic)];
  file = TopicFile{std::nullopt, true};
  const int kind = std::uniform_int_distribution<int>(0, 99)(random_);
  if (kind < 45) {
    file = TopicFile{-1, false};
  } else if (kind < 82) {
    const int questions = std::uniform_int_distribution<int>(0, 30)(random_);
    std::string text;
    for (int q = 0; q < questions; ++q) text += "$" + std::to_string(q + 1) + ". Вопрос\r\n 1) ответ\r\n 2) ответ\r\n";
    WriteWholeFile(name, text + "&\r\n$ after the end\r\n");
    file.count = questions;
  } else if (kind < 86) {
    WriteWholeFile(name, "");
    file.count = 0;
  } else if (kind < 93) {
    std::string junk(static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 3000)(random_)), '\0');
    for (char& byte : junk) byte = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random_));
    WriteWholeFile(name, junk);
  } else if (kind < 97) {
    std::string line(3000, 'x');
    for (std::size_t at = 0; at < line.size(); at += 79) line[at] = '$';
    WriteWholeFile(name, line + "\r\n");
    file.count = 38;
  } else if (kind < 98) {
    std::string many;
    for (int q = 0; q < 66000; ++q) many += "$\n";
    WriteWholeFile(name, many);
    file.count = 66000 - 65536;
  } else {
    std::filesystem::create_directory(name);
  }
}

// test.ini as a hand editor may leave it: lines of every kind, values out of their meaning,
// binary bytes. What it sets is not known here, so the next start is not compared.
void RandomKeyRun::WriteDamagedSettingsFile() {
  auto pick = [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); };
  // An order or a mode: mostly near the values that mean something, now and then at the ends of 16 bits.
  auto oddValue = [&pick] {
    static const int ends[] = {-32768, -32767, 32766, 32767, 65535};
    return std::to_string(pick(0, 4) == 0 ? ends[pick(0, 4)] : pick(-5, 7));
  };
  std::string text;
  const int lines = pick(0, 30);
  for (int i = 0; i < lines; ++i) {
    switch (pick(0, 5)) {
      case 0:
        text += std::to_string(pick(-3, 45)) + " " + std::to_string(pick(-40000, 40000)) + " " +
                std::to_string(pick(-40000, 40000)) + "\r\n";
        break;
      case 1:
        text += "$" + oddValue() + "$" + oddValue() + "$" + std::to_string(pick(-2000, 70000)) + "\n";
        break;
      case 2:
        for (int b = pick(0, 200); b > 0; --b) text += static_cast<char>(pick(0, 255));
        break;
      case 3:
        text += std::string(static_cast<std::size_t>(pick(80, 400)), static_cast<char>(pick(32, 126))) + "\r\n";
        break;
      case 4:
        text += std::to_string(pick(0, 41)) + " " + std::to_string(pick(0, 40)) + " " + std::to_string(pick(0, 40)) + "\r\n";
        break;
      default:
        text += "&&&&&&&&&&";
        break;
    }
  }
  WriteWholeFile("test.ini", text);
  settingsFile_ = IdentityOf("test.ini");
  expectedAtStart_.reset();
}

void RandomKeyRun::PrepareSession() {
  if (std::uniform_int_distribution<int>(0, 3)(random_) == 0)
    WriteTopicFile(std::uniform_int_distribution<int>(0, TopicCount - 1)(random_));
  if (std::uniform_int_distribution<int>(0, 19)(random_) == 0) WriteDamagedSettingsFile();
  readOnly_ = options_.readOnlyEvery > 0 && figures_.sessions % options_.readOnlyEvery == options_.readOnlyEvery - 1;
  firstMenuKey_ = true;
  endAsked_ = false;
  mainAction_.reset();
  listReturn_.reset();
}

// Nothing but the question files and test.ini: a save leaves no temporary file behind.
void RandomKeyRun::CheckDirectory() {
  std::set<std::string> expected;
  for (int topic = 0; topic < TopicCount; ++topic)
    if (topicFiles_[static_cast<std::size_t>(topic)].exists) expected.insert(std::string(TopicCatalogue.stems[topic]) + ".txt");
  if (settingsFile_.exists) expected.insert("test.ini");
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(".")) found.insert(entry.path().filename().string());
  for (const std::string& name : found)
    if (expected.count(name) == 0) Fail("the directory holds " + name + ", which nothing put there");
  for (const std::string& name : expected)
    if (found.count(name) == 0) Fail(name + " went missing from the directory");
}

void RandomKeyRun::RunSession() {
  PrepareSession();
  ResetSetupState();
  FailScreenSavesAfter(-1);
  StartConsole(*this);
  int status = 0;
  {
    std::optional<PermissionChecksEnforced> enforced;
    if (readOnly_) {
      ::chmod(".", 0555);
      enforced.emplace();
      if (!enforced->Enforced()) readOnly_ = false;
    }
    status = RunSetup();
  }
  ::chmod(".", 0755);
  ++figures_.sessions;
  if (status != 1) Fail("the program ended with status " + std::to_string(status));
  if (!endAsked_) Fail("the program ended without Esc or ВЫХОД in the main menu");
  if (mainAction_) Fail("the program ended inside the action of item " + std::to_string(mainAction_->item));
  if (ScreenSavesInUse() != 0) Fail("the program ended holding a screen-save buffer");
  const Cells screen = ScreenNow();
  for (int y = 1; y <= ScreenRows; ++y)
    for (int x = 1; x <= ScreenColumns; ++x)
      if (CharAt(screen, x, y) != ' ' || AttributeAt(screen, x, y) != layout::FarewellAttribute)
        Fail("the screen is not blank in the colours of the end: cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
  CheckDirectory();
}

void RandomKeyRun::Run() {
  for (int topic = 0; topic < TopicCount; ++topic) WriteTopicFile(topic);
  while (figures_.keys < options_.keys) RunSession();
}

}  // namespace

const char* KeyPlaceName(KeyPlace place) { return PlaceNames[static_cast<int>(place)]; }

RandomKeyRunFigures RunRandomKeys(const RandomKeyRunOptions& options) {
  RandomKeyRunFigures figures;
  const auto previous = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "random_key_run_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    figures.failure = "no scratch directory could be made";
    return figures;
  }
  const std::filesystem::path directory = pattern;
  std::filesystem::current_path(directory);
  const auto start = std::chrono::steady_clock::now();
  try {
    RandomKeyRun run(options, figures);
    run.Run();
  } catch (const std::runtime_error& error) {
    if (figures.failure.empty()) figures.failure = error.what();
  }
  StopConsole();
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::chmod(directory.c_str(), 0755);
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return figures;
}
