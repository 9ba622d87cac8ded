/*
 * Plays random keys into the set-up program by acting as its console device: the program asks for
 * input, and the answer is drawn for the place where it stands. AwaitInput queues events and moves
 * a simulated clock on to them, TakeInput hands them over one by one, and the checks run just
 * before a key goes out, when the screen still shows what the earlier keys left. The files and
 * what is expected of them carry over from session to session, while PrepareSession clears the
 * dialog state. A check that fails throws through the running program up to RunRandomKeys, which
 * removes the scratch directory.
 */
#include "tests/robustness/random_key_run.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

#include "common/topic_catalogue.h"
#include "setup/program_flow.h"
#include "tests/robustness/random_key_session.h"
#include "tests/support/permission_checks.h"
#include "tests/support/program_state.h"
#include "tests/support/scratch_files.h"
#include "tests/support/settings_description.h"
#include "textui/console/console.h"
#include "textui/kit/menu.h"
#include "textui/kit/screen_save.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;
using namespace test_support;

namespace random_keys {

// Keeps the first failure only: if a second check fails after it, the first message is thrown
// again, so the report points to the earliest break. Seed and key number are in it so that the run
// can be repeated.
void RandomKeyRun::Fail(const std::string& what) {
  if (figures_.failure.empty()) {
    figures_.failure = "seed " + std::to_string(options_.seed) + ", key " + std::to_string(figures_.keys) +
                       ", session " + std::to_string(figures_.sessions) + ": " + what + "\nlatest keys:";
    for (const std::string& key : history_) figures_.failure += " " + key;
    figures_.failure += "\nscreen:\n" + WholeScreen(ScreenNow());
  }
  throw std::runtime_error(figures_.failure);
}

bool RandomKeyRun::InputReady() {
  // The count goes back to zero in TakeInput, so only a loop that polls and never takes a key gets
  // this far.
  if (++pollsSinceKey_ > 1000000) Fail("the program polls for a key without end and never reads one");
  return !pending_.empty() && pending_.front().at <= clock_;
}

void RandomKeyRun::AwaitInput() {
  if (pending_.empty()) {
    const KeyPlace place = Classify();
    // All events queued in one call share this moment, 10000 ticks on, so a batch typed ahead
    // falls due together.
    const long long at = clock_ + 10000;
    // Now and then keys come typed ahead, several at one moment.
    const int count = keys_.Pick(0, 99) < 3 ? keys_.Pick(2, 5) : 1;
    for (int i = 0; i < count; ++i) {
      std::string key;
      // Events still queued count towards the limit. With a limit of 10000, 9998 keys taken and
      // two one-byte keys queued, the sum is 10000 and the next key of the batch is Esc.
      if (figures_.keys + static_cast<long long>(pending_.size()) < options_.keys) {
        key = keys_.Draw(place);
      } else {
        // Counted over the whole run, not per session: past the limit, twelve Escs must be enough
        // to leave from wherever the program stands.
        if (++windDownKeys_ > 12) Fail("Esc after Esc does not lead out of the program");
        key = std::string(1, static_cast<char>(KeyEsc));
      }
      // A key typed ahead may land at another place, where its click would do something else.
      if (count == 1) {
        // An idle mouse event carries no key, so TakeInput passes it on without counting or
        // checking it. It goes in ahead of the real key.
        if (const std::optional<MouseEvent> idle = keys_.IdleMouse(place))
          pending_.push_back({MouseInput(*idle), at, {}});
        if (const std::optional<MouseEvent> mouse = keys_.MouseInPlaceOf(place, key)) {
          pending_.push_back({MouseInput(*mouse), at, key});
          ++figures_.mouseEvents;
          continue;
        }
      }
      // Only the first byte carries the whole key. A key of two bytes thus makes two events but
      // one call of BeforeKey, and its second byte goes out unchecked, in the middle of the key.
      for (std::size_t b = 0; b < key.size(); ++b)
        pending_.push_back({KeyByteInput(static_cast<std::uint8_t>(key[b])), at, b == 0 ? key : std::string{}});
    }
  }
  // Time jumps to the event instead of being waited for, and it never runs backwards.
  if (pending_.front().at > clock_) clock_ = pending_.front().at;
}

InputEvent RandomKeyRun::TakeInput() {
  if (pending_.empty() || pending_.front().at > clock_) AwaitInput();
  pollsSinceKey_ = 0;
  PendingInput next = pending_.front();
  pending_.pop_front();
  // Checked before the event is returned: once the program has it, the state left by the previous
  // key is gone.
  if (!next.key.empty()) BeforeKey(next.key);
  return next.event;
}

KeyPlace RandomKeyRun::Classify() {
  const int buffers = ScreenSavesInUse();
  // A cursor row below the last screen row means a hidden cursor. Together with the bar width and
  // the number of screen-save buffers in use, this tells the places apart.
  const bool cursorShown = QueryConsole().cursorRow <= ScreenRows;
  if (const std::optional<KeyPlace> place = PlaceOf(BarState.itemWidth, buffers, cursorShown)) return *place;
  Fail("the program waits for a key at no place it has: bar width " + std::to_string(BarState.itemWidth) + ", " +
       std::to_string(buffers) + " screen-save buffers taken, cursor " + (cursorShown ? "shown" : "hidden"));
}

void RandomKeyRun::BeforeKey(const std::string& key) {
  ++figures_.keys;
  // Worked out afresh, since a key typed ahead may be taken at another place than the one it was
  // drawn for.
  const KeyPlace place = Classify();
  ++figures_.keysAt[static_cast<std::size_t>(place)];
  // Recorded before the checks, so that a failure lists the key about to be handed over as the
  // latest one.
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
      InChoiceDialog(key, OrderArea, layout::OrderFirstChoiceRow, OrderChoices, OrderChoiceWidth);
      break;
    case KeyPlace::ModeDialog:
      InChoiceDialog(key, ModeArea, layout::ModeFirstChoiceRow, ModeChoices, ModeChoiceWidth);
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

void RandomKeyRun::WriteTopicFile(int topic) {
  const std::string name = std::string(TopicCatalogue.stems[topic]) + ".txt";
  std::error_code ignored;
  std::filesystem::remove_all(name, ignored);
  TopicFile& file = topicFiles_[static_cast<std::size_t>(topic)];
  // The starting assumption is a name that exists but whose count is not checked. The random bytes
  // and the folder below keep it; the other kinds replace it or fill in the count.
  file = TopicFile{std::nullopt, true};
  const int kind = keys_.Pick(0, 99);
  if (kind < 45) {
    file = TopicFile{-1, false};
  } else if (kind < 82) {
    const int questions = keys_.Pick(0, 30);
    std::string text;
    for (int q = 0; q < questions; ++q) text += "$" + std::to_string(q + 1) + ". Вопрос\r\n 1) ответ\r\n 2) ответ\r\n";
    // The "$" after the "&" line must not be counted: the expected count stays at the questions
    // written before it, which may be 0.
    WriteWholeFile(name, text + "&\r\n$ after the end\r\n");
    file.count = questions;
  } else if (kind < 86) {
    WriteWholeFile(name, "");
    file.count = 0;
  } else if (kind < 93) {
    std::string junk(static_cast<std::size_t>(keys_.Pick(0, 3000)), '\0');
    for (char& byte : junk) byte = static_cast<char>(keys_.Pick(0, 255));
    WriteWholeFile(name, junk);
  } else if (kind < 97) {
    std::string line(3000, 'x');
    // The "$" signs stand at 0, 79, 158 and so on up to 37 * 79 = 2923, the last multiple below
    // 3000, which makes the 38 expected below.
    for (std::size_t at = 0; at < line.size(); at += 79) line[at] = '$';
    WriteWholeFile(name, line + "\r\n");
    file.count = 38;
  } else if (kind < 98) {
    std::string many;
    for (int q = 0; q < 66000; ++q) many += "$\n";
    WriteWholeFile(name, many);
    file.count = 66000;  // shown as it is, past 16 bits
  } else {
    // A folder under the file's name. CheckDirectory still expects the name, and the remove_all
    // above clears it when the topic is next written.
    std::filesystem::create_directory(name);
  }
}

// test.ini as a hand editor may leave it: lines of every kind, values out of their meaning,
// binary bytes. What it sets is not known here, so the next start is not compared.
void RandomKeyRun::WriteDamagedSettingsFile() {
  auto pick = [this](int low, int high) { return keys_.Pick(low, high); };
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
        // No line end is added, so the next piece may run on from these bytes.
        for (int b = pick(0, 200); b > 0; --b) text += static_cast<char>(pick(0, 255));
        break;
      case 3:
        text += std::string(static_cast<std::size_t>(pick(80, 400)), static_cast<char>(pick(32, 126))) + "\r\n";
        break;
      case 4:
        text += std::to_string(pick(0, TopicCount - 1)) + " " + std::to_string(pick(0, 40)) + " " +
                std::to_string(pick(0, 40)) + "\r\n";
        break;
      default:
        text += "&&&&&&&&&&";
        break;
    }
  }
  WriteWholeFile("test.ini", text);
  // The new identity is noted here so that this change is not taken for one the program made.
  settingsFile_ = IdentityOf("test.ini");
  expectedAtStart_.reset();
}

void RandomKeyRun::PrepareSession() {
  if (keys_.Pick(0, 3) == 0) WriteTopicFile(keys_.Pick(0, TopicCount - 1));
  if (keys_.Pick(0, 19) == 0) WriteDamagedSettingsFile();
  // With readOnlyEvery at 5, sessions 4, 9 and 14 are read-only, counting from 0. The test for 0
  // comes first because it keeps the remainder from dividing by zero.
  readOnly_ = options_.readOnlyEvery > 0 && figures_.sessions % options_.readOnlyEvery == options_.readOnlyEvery - 1;
  firstMenuKey_ = true;
  endAsked_ = false;
  mainAction_.reset();
  listReturn_.reset();
}

// Nothing but the question files and test.ini: a save leaves no temporary file behind.
void RandomKeyRun::CheckDirectory() {
  // Compared both ways: a name too many is a leftover, a name too few is a file the program lost.
  std::set<std::string> expected;
  for (int topic = 0; topic < TopicCount; ++topic)
    if (topicFiles_[static_cast<std::size_t>(topic)].exists)
      expected.insert(std::string(TopicCatalogue.stems[topic]) + ".txt");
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
  ResetProgramStateForTests();
  StartConsole(*this);
  int status = 0;
  {
    // Lives until RunSetup has returned. Where it reports that permissions are not enforced,
    // readOnly_ is dropped and the session runs as an ordinary one, since a save could then
    // succeed.
    std::optional<PermissionChecksEnforced> enforced;
    if (readOnly_) {
      enforced.emplace();
      readOnly_ = enforced->Enforced();
    }
    // The file as well as its folder: a test.ini that may be written is written in place.
    if (readOnly_) {
      ::chmod(".", 0555);
      ::chmod("test.ini", 0444);
    }
    status = RunSetup();
  }
  if (readOnly_) {
    ::chmod(".", 0755);
    ::chmod("test.ini", 0644);
  }
  ++figures_.sessions;
  // Status 1 is the ordinary end here; 0 fails as well.
  if (status != 1) Fail("the program ended with status " + std::to_string(status));
  if (!endAsked_) Fail("the program ended without Esc or ВЫХОД in the main menu");
  if (mainAction_) Fail("the program ended inside the action of item " + std::to_string(mainAction_->item));
  if (ScreenSavesInUse() != 0) Fail("the program ended holding a screen-save buffer");
  const Cells screen = ScreenNow();
  for (int y = 1; y <= ScreenRows; ++y)
    for (int x = 1; x <= ScreenColumns; ++x) {
      const Cell cell{.column = x, .row = y};
      if (CharAt(screen, cell) != ' ' || AttributeAt(screen, cell) != layout::FarewellAttribute)
        Fail("the screen is not blank in the colours of the end: cell (" + std::to_string(x) + ", " +
             std::to_string(y) + ")");
    }
  CheckDirectory();
}

void RandomKeyRun::Run() {
  // Every topic gets an entry before the first session, so topicFiles_ describes the directory
  // from the start. Later sessions change one topic at most.
  for (int topic = 0; topic < TopicCount; ++topic) WriteTopicFile(topic);
  while (figures_.keys < options_.keys) RunSession();
}

}  // namespace random_keys

RandomKeyRunFigures RunRandomKeys(const RandomKeyRunOptions& options) {
  RandomKeyRunFigures figures;
  const auto previous = std::filesystem::current_path();
  std::filesystem::path directory;
  try {
    directory = MakeScratchFolder("random_key_run_");
  } catch (const std::runtime_error&) {
    figures.failure = "no scratch directory could be made";
    return figures;
  }
  std::filesystem::current_path(directory);
  const auto start = std::chrono::steady_clock::now();
  try {
    random_keys::RandomKeyRun run(options, figures);
    run.Run();
  } catch (const std::runtime_error& error) {
    // Fail has already stored its message. This covers other runtime errors, such as a
    // filesystem_error from preparing the files.
    if (figures.failure.empty()) figures.failure = error.what();
  }
  StopConsole();
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A failure inside a read-only session skips the chmod that restores the folder, and without
  // write permission its entries could not be removed.
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  // The working directory is process-wide, so the caller's is restored, and before the scratch
  // folder is deleted.
  std::filesystem::current_path(previous);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
  return figures;
}
