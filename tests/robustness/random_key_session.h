#pragma once
// The random-key run itself: a console device that hands the program its keys and, before each,
// checks the program against what the keys so far must have made of it. The device and the
// sessions are in random_key_run.cpp, the checks at each place in random_key_checks.cpp.

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "common/topic_catalogue.h"
#include "setup/record/test_settings.h"
#include "tests/robustness/random_key_generator.h"
#include "tests/robustness/random_key_model.h"
#include "tests/robustness/random_key_run.h"
#include "tests/robustness/random_key_screen.h"
#include "tests/support/settings_description.h"
#include "textui/console/console_device.h"

namespace random_keys {

class RandomKeyRun : public console::ConsoleDevice {
 public:
  RandomKeyRun(const RandomKeyRunOptions& options, RandomKeyRunFigures& figures)
      : options_(options), figures_(figures), keys_(options.seed) {}

  void Run();

  void Present(const std::uint8_t*, int, int) override {}
  bool InputReady() override;
  void AwaitInput() override;
  console::InputEvent TakeInput() override;
  void Sleep(int milliseconds) override;
  void Bell() override {}

 private:
  struct PendingInput {
    console::InputEvent event;
    long long at;
    std::string key;  // the whole key, on its first byte or on the mouse event that stands for it
  };

  // A dialog opened from the main menu, and what came of it.
  struct MainAction {
    int item = 0;
    setup::TestSettingsRecord before{};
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
    setup::TestSettingsRecord before{};
    int topic = 0;
    setup::TopicRange expectedRange{};
  };

  struct TopicFile {
    std::optional<int> count;  // as the range dialog must show it; none when not to be checked
    bool exists = false;
  };

  [[noreturn]] void Fail(const std::string& what);
  KeyPlace Classify();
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
  KeyGenerator keys_;

  std::deque<PendingInput> pending_;
  long long clock_ = 0;
  long long pollsSinceKey_ = 0;
  int windDownKeys_ = 0;
  std::deque<std::string> history_;  // the latest keys, with where they were taken

  std::array<TopicFile, common::TopicCount> topicFiles_{};
  FileIdentity settingsFile_;
  std::optional<setup::TestSettingsRecord> expectedAtStart_ = AsReadBack(test_support::ExpectedSettings({}));
  std::optional<Cells> mainScreen_;  // without its bar
  std::optional<Cells> listFrame_;

  // The session under way.
  bool readOnly_ = false;
  bool firstMenuKey_ = true;
  bool endAsked_ = false;
  std::optional<MainAction> mainAction_;
  std::optional<ListReturn> listReturn_;
};

}  // namespace random_keys
