// testsetup.exe and testencode.exe in a console window of their own, as a teacher meets them on
// Windows: wine's windowed console host under an X server, read back cell for cell and colour for
// colour from the console's screen buffer by console_reader.exe and compared with the headless
// suite's golden files; the console given back after every way out; testencode.exe waiting for
// a key only when its window would otherwise close.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/console_window.h"
#include "tests/e2e/testsetup_scenarios.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/screen_reader.h"
#include "textui/windows/screen_cells.h"

using namespace test_support;

namespace {

constexpr ConsoleSizes Windows10Default{120, 30, 120, 9001};
constexpr ConsoleSizes ExactScreen{80, 25, 80, 25};
constexpr ConsoleSizes TooSmall{70, 20, 70, 20};

constexpr ScreenRegion BelowNotice{1, 2, 80, 25};

using Check = std::function<::testing::AssertionResult(const ConsoleState&)>;

// A golden screen as the console shows it: the attributes as the device gives them to the console.
::testing::AssertionResult MatchesGoldenInConsole(const std::string& name, const ScreenImage& actual,
                                                  ScreenRegion region = {}) {
  ScreenImage expected;
  std::string error;
  if (!LoadGolden(name, expected, error)) return ::testing::AssertionFailure() << error;
  for (auto& row : expected.attributes)
    for (std::uint8_t& attribute : row)
      attribute = static_cast<std::uint8_t>(windows_console::CellOfText(0, attribute).attributes);
  return MatchesScreen(GoldenPath(name), expected, actual, region);
}

Check Golden(const std::string& name, ScreenRegion region = {}) {
  return [=](const ConsoleState& state) { return MatchesGoldenInConsole(name, state.screen, region); };
}

Check Text(int column, int row, const std::string& text) {
  return [=](const ConsoleState& state) -> ::testing::AssertionResult {
    if (TrimmedTextAt(state.screen, {.row = row, .first = column}).starts_with(text))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " does not show \"" << text << "\" from column " << column
                                         << "\n"
                                         << state.text;
  };
}

Check MainMenu(int item) {
  return [=](const ConsoleState& state) {
    return ShowsMainMenu(state.screen, item, [](const std::string& name, const ScreenImage& screen) {
      return MatchesGoldenInConsole(name, screen);
    });
  };
}

const Check Title = Golden("setup_title", BelowNotice);

std::string ConsoleKeyName(Key key) {
  switch (key) {
    case Key::Enter:
      return "enter";
    case Key::Esc:
      return "esc";
    case Key::Tab:
      return "tab";
    case Key::Up:
      return "up";
    case Key::Down:
      return "down";
    case Key::Left:
      return "left";
    case Key::Right:
      return "right";
    case Key::Home:
      return "home";
    case Key::End:
      return "end";
    case Key::PgUp:
      return "pgup";
    case Key::PgDn:
      return "pgdn";
    case Key::Ins:
      return "ins";
    case Key::Del:
      return "del";
    case Key::F1:
      return "f1";
    case Key::Backspace:
      break;
  }
  ADD_FAILURE() << "no console key for " << ::KeyName(key);
  return "esc";
}

std::string Typed(const Stroke& stroke) {
  return stroke.text != nullptr ? std::string("text:") + stroke.text : ConsoleKeyName(stroke.key);
}

Check Expected(const Expect& expect) {
  switch (expect.kind) {
    case Expect::Golden:
      return Golden(expect.golden, expect.region);
    case Expect::MainMenu:
      return MainMenu(expect.item);
    case Expect::TextAt:
      return Text(expect.column, expect.row, expect.text);
    case Expect::Leaves:
      break;
  }
  return nullptr;
}

// The scenarios of testsetup, started as a double click starts it: a console of its own with
// Windows 10's default sizes, which the program makes 80x25 for the run.
class TestsetupInAConsoleWindow : public ::testing::TestWithParam<Scenario> {};

TEST_P(TestsetupInAConsoleWindow, Scenario) {
  const Scenario& scenario = GetParam();
  ScratchDirectory directory;
  for (const auto& [name, bytes] : scenario.files) directory.Write(name, bytes);
  const std::string settingsBefore = directory.Read("test.ini");
  const bool hadSettings = directory.Exists("test.ini");
  ConsoleWindow window;
  ASSERT_TRUE(window.Start(Windows10Default, {ProgramFromEnvironment("TESTSETUP_EXE")}, directory.Path(),
                           "testsetup.exe"));
  ASSERT_TRUE(window.AwaitState(Title));
  const std::optional<ConsoleState> title = window.Read();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->bufferColumns, 80);
  EXPECT_EQ(title->bufferRows, 25);
  EXPECT_EQ(title->windowRight - title->windowLeft + 1, 80);
  EXPECT_EQ(title->windowBottom - title->windowTop + 1, 25);

  for (std::size_t index = 0; index < scenario.steps.size(); ++index) {
    const Step& step = scenario.steps[index];
    SCOPED_TRACE("step " + std::to_string(index + 1));
    std::vector<std::string> keys;
    for (const Stroke& stroke : step.keys) keys.push_back(Typed(stroke));
    if (step.together) {
      ASSERT_TRUE(window.Type(keys));
    } else {
      for (std::size_t key = 0; key < keys.size(); ++key) {
        ASSERT_TRUE(window.Type({keys[key]}));
        // The title drops every key typed ahead of the one that leaves it.
        if (index == 0 && key == 0) {
          ASSERT_TRUE(window.AwaitState([&](const ConsoleState& state) { return !Title(state); }));
        }
      }
    }
    if (step.expect.kind == Expect::Leaves) {
      EXPECT_EQ(window.AwaitClosed(), 1);
    } else {
      EXPECT_TRUE(window.AwaitState(Expected(step.expect)));
    }
  }
  if (scenario.settings) {
    EXPECT_EQ(directory.Read("test.ini"), *scenario.settings);
  } else {
    EXPECT_EQ(directory.Exists("test.ini"), hadSettings);
    EXPECT_EQ(directory.Read("test.ini"), settingsBefore);
  }
  EXPECT_EQ(directory.Names().size(), scenario.files.size() + (scenario.settings && !hadSettings ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Paths, TestsetupInAConsoleWindow, ::testing::ValuesIn(TestsetupScenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen a shell of ours left: the lines it wrote, the cursor below them.
::testing::AssertionResult ShowsTheHostsLines(const ConsoleState& state) {
  if (state.text.find("text\nline-one") != std::string::npos && state.text.find("cursor-at 0 2 ") != std::string::npos)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not the lines of the host\n" << state.text;
}

struct WayOut {
  const char* name;
  ConsoleSizes sizes;
  const char* key;  // none: the window is closed
};

void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }

const WayOut WaysOut[] = {
    {"EscInWindows10Sizes", Windows10Default, "esc"},
    {"CtrlCInWindows10Sizes", Windows10Default, "ctrl-c"},
    {"EscIn80x25", ExactScreen, "esc"},
    {"WindowClosed", Windows10Default, nullptr},
};

// Started from a shell in its window (console_reader.exe as the host, which survives Ctrl+C as a
// shell does, and wine's cmd.exe does not): after the program, the console has its lines, sizes,
// window, modes, cursor, title and font as before.
class TestsetupStartedFromAShellLeaves : public ::testing::TestWithParam<WayOut> {};

TEST_P(TestsetupStartedFromAShellLeaves, TheConsoleAsItWas) {
  const WayOut& way = GetParam();
  ScratchDirectory directory;
  ConsoleWindow window;
  ASSERT_TRUE(window.Start(way.sizes,
                           {ProgramFromEnvironment("CONSOLE_READER_EXE"), "host",
                            WindowsPath(ProgramFromEnvironment("TESTSETUP_EXE"))},
                           directory.Path(), "console_reader.exe"));
  ASSERT_TRUE(window.AwaitState(ShowsTheHostsLines, true));
  const std::optional<ConsoleState> before = window.Read(true);
  ASSERT_TRUE(before);
  ASSERT_TRUE(window.Type({"enter"}));
  ASSERT_TRUE(window.AwaitState(Title));
  ASSERT_TRUE(window.Type({"enter"}));
  ASSERT_TRUE(window.AwaitState(MainMenu(1)));
  if (way.key == nullptr) {
    ASSERT_TRUE(window.CloseWindow());
    EXPECT_NE(window.AwaitClosed(), -1);
    EXPECT_TRUE(window.AwaitGone("testsetup.exe"));
  } else {
    ASSERT_TRUE(window.Type({way.key}));
    ASSERT_TRUE(window.AwaitGone("testsetup.exe"));
    const std::optional<ConsoleState> after = window.Read(true);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->text, before->text);
  }
  EXPECT_EQ(directory.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Ways, TestsetupStartedFromAShellLeaves, ::testing::ValuesIn(WaysOut),
                         [](const auto& info) { return std::string(info.param.name); });

Check Shows(const std::string& text) {
  return [=](const ConsoleState& state) -> ::testing::AssertionResult {
    if (state.text.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the console does not show \"" << text << "\"\n" << state.text;
  };
}

// A window smaller than the screen is made 80x25 where the console lets it; made smaller while
// the program runs, with no buffer-size event, it gets the line that says so, and the screen
// again once it is large enough.
TEST(TestsetupInASmallerConsoleWindow, IsMade80x25AndSaysSoWhenMadeSmallerAgain) {
  ScratchDirectory directory;
  ConsoleWindow window;
  ASSERT_TRUE(window.Start(TooSmall, {ProgramFromEnvironment("TESTSETUP_EXE")}, directory.Path(), "testsetup.exe"));
  ASSERT_TRUE(window.AwaitState(Title));
  ASSERT_TRUE(window.Type({"enter"}));
  ASSERT_TRUE(window.AwaitState(MainMenu(1)));
  ASSERT_TRUE(window.ResizeWindow(80, 20));
  EXPECT_TRUE(window.AwaitState(Shows("Нужно окно 80×25, сейчас 80×20")));
  ASSERT_TRUE(window.ResizeWindow(80, 25));
  EXPECT_TRUE(window.AwaitState(MainMenu(1)));
  ASSERT_TRUE(window.Type({"esc"}));
  EXPECT_EQ(window.AwaitClosed(), 1);
  EXPECT_FALSE(directory.Exists("test.ini"));
}

// Under sequential order, a click on the range dialog's last field while the first is edited
// takes it, as the console reports the pointer: the digits typed next change the last question,
// and the first keeps what was typed in it.
TEST(TestsetupInAConsoleWindow, AClickOnTheLastFieldOfTheRangeTakesTheDigitsTypedNext) {
  ScratchDirectory directory;
  directory.Write("test.ini", "0 0 0\r\n$1$2$45\r\n&&&&&&&&&&");
  ConsoleWindow window;
  ASSERT_TRUE(window.Start(ExactScreen, {ProgramFromEnvironment("TESTSETUP_EXE")}, directory.Path(), "testsetup.exe"));
  ASSERT_TRUE(window.AwaitState(Title));
  ASSERT_TRUE(window.Type({"enter"}));
  ASSERT_TRUE(window.AwaitState(MainMenu(1)));
  ASSERT_TRUE(window.Type({"down", "enter"}));
  ASSERT_TRUE(window.AwaitState(Text(4, 1, "Тематика")));
  ASSERT_TRUE(window.Type({"enter"}));
  ASSERT_TRUE(window.AwaitState(Text(24, 18, "Введите номер последнего вопроса :")));
  ASSERT_TRUE(window.Type({"del", "del", "del", "text:4", "click:63,18", "del", "del", "del", "text:9"}));
  EXPECT_TRUE(window.AwaitState([](const ConsoleState& state) -> ::testing::AssertionResult {
    if (TextAt(state.screen, SpanFrom({.column = 62, .row = 16}, 3)) == "4  " &&
        TextAt(state.screen, SpanFrom({.column = 62, .row = 18}, 3)) == "9  " && state.screen.cursorRow == 18)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << state.text;
  }));
  ASSERT_TRUE(window.Type({"enter", "esc"}));
  ASSERT_TRUE(window.AwaitState(MainMenu(3)));
  ASSERT_TRUE(window.Type({"down", "down", "enter"}));
  ASSERT_TRUE(window.AwaitState(MainMenu(6)));
  ASSERT_TRUE(window.Type({"enter"}));
  EXPECT_EQ(window.AwaitClosed(), 1);
  EXPECT_EQ(directory.Read("test.ini"), "0 3 8\r\n$1$2$45\r\n&&&&&&&&&&");
}

// Started by a double click, a program gets a console of its own that closes with it: testencode
// and testsetup --check end with a line asking for a key and wait for it, also after refusing an
// argument, which they quote as typed; testencode's names of the files done stay, one to a line.
struct OwnWindow {
  const char* name;
  const char* program;  // the environment variable naming it
  std::vector<std::string> arguments;
  const char* shown;  // a line of the report
  int status;
};

void PrintTo(const OwnWindow& run, std::ostream* out) { *out << run.name; }

const OwnWindow OwnWindows[] = {
    {"TestencodeWarning", "TESTENCODE_EXE", {}, "testencode: 2.txt: файл, похоже, в кодировке UTF-8", 0},
    {"TestencodeAdvisesTheBatchFile",
     "TESTENCODE_EXE",
     {},
     "  перекодируйте: encode-converting.cmd (или testencode",
     0},
    {"TestencodeListsTheFilesDone", "TESTENCODE_EXE", {}, "18.txt", 0},
    {"TestsetupCheck", "TESTSETUP_EXE", {"--check"}, "тема 1: 1.txt", 1},
    {"ARefusalInCyrillic", "TESTENCODE_EXE", {"--from=кои8"}, "неизвестная кодировка 'кои8'", 2},
};

class ProgramInAWindowOfItsOwn : public ::testing::TestWithParam<OwnWindow> {};

TEST_P(ProgramInAWindowOfItsOwn, WaitsForAKeyBeforeTheWindowCloses) {
  const OwnWindow& run = GetParam();
  ScratchDirectory directory;
  directory.CopyFrom(EXAMPLES_DIR "/course");
  directory.Write("2.txt", "$Вопрос в UTF-8\r\n&\r\n");
  std::vector<std::string> command = {ProgramFromEnvironment(run.program)};
  command.insert(command.end(), run.arguments.begin(), run.arguments.end());
  const std::string program = std::filesystem::path(command.front()).filename().string();
  ConsoleWindow window;
  ASSERT_TRUE(window.Start(ExactScreen, command, directory.Path(), program));
  // The report as it stays once the program waits.
  EXPECT_TRUE(window.AwaitState(Shows("Нажмите любую клавишу, чтобы закрыть окно.")));
  EXPECT_TRUE(window.AwaitState(Shows(run.shown)));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(window.Alive(program)) << "the window closed without a key";
  ASSERT_TRUE(window.Type({"text:x"}));
  EXPECT_EQ(window.AwaitClosed(), run.status);
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgramInAWindowOfItsOwn, ::testing::ValuesIn(OwnWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// The batch files of the zip, double-clicked in a course folder beside the programs: each runs its
// program there and keeps the window open until a key.
struct BatchFile {
  const char* testName;
  const char* name;
  const char* program;  // the environment variable naming the program it runs
  const char* shown;    // a line of the program's report
};

void PrintTo(const BatchFile& batch, std::ostream* out) { *out << batch.name; }

const BatchFile BatchFiles[] = {
    {"EncodeConverting", "encode-converting.cmd", "TESTENCODE_EXE", "2.txt (из UTF-8)"},
    {"CheckCourse", "check-course.cmd", "TESTSETUP_EXE", "тема 2: 2.txt"},
};

class BatchFileInAWindowOfItsOwn : public ::testing::TestWithParam<BatchFile> {};

TEST_P(BatchFileInAWindowOfItsOwn, RunsItsProgramHereAndKeepsTheWindowOpen) {
  const BatchFile& batch = GetParam();
  ScratchDirectory directory;
  directory.CopyFrom(EXAMPLES_DIR "/course");
  directory.Write("2.txt", "$Вопрос в UTF-8\r\n&\r\n");
  const std::filesystem::path program = ProgramFromEnvironment(batch.program);
  std::filesystem::copy_file(program, directory / program.filename().string());
  std::filesystem::copy_file(std::filesystem::path(PACKAGING_DIR) / batch.name, directory / batch.name);
  ConsoleWindow window;
  // Started elsewhere, as Explorer starts it: the batch file finds its own folder.
  ASSERT_TRUE(window.Start(ExactScreen, {"cmd.exe", "/c", WindowsPath(directory.Path() + "/" + batch.name)}, "/",
                           "cmd.exe"));
  EXPECT_TRUE(window.AwaitState(Shows(batch.shown)));
  EXPECT_TRUE(window.AwaitGone(program.filename().string()));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(window.Alive("cmd.exe")) << "the window closed without a key";
  ASSERT_TRUE(window.Type({"text:x"}));
  EXPECT_NE(window.AwaitClosed(), -1);
}

INSTANTIATE_TEST_SUITE_P(Zip, BatchFileInAWindowOfItsOwn, ::testing::ValuesIn(BatchFiles),
                         [](const auto& info) { return std::string(info.param.testName); });

// The folder for the students' computers dropped onto its batch file in the course folder: the
// course is carried there and checked there, whatever the folder's name, and into a drive's root,
// whose backslash would escape the quote after it.
TEST(CourseForStudentsBatchFile, CarriesTheCourseIntoTheFolderDroppedOnItAndChecksIt) {
  const char* const prefix = std::getenv("WINEPREFIX");
  ASSERT_NE(prefix, nullptr) << "no WINEPREFIX: scripts/windows-tests sets it";
  ScratchDirectory course;
  course.CopyFrom(EXAMPLES_DIR "/course");
  course.Write("test.ini", "0 0 3\n$1$1$30\n&&&&&&&&&&");
  for (const char* program : {"TESTENCODE_EXE", "TESTSETUP_EXE"}) {
    const std::filesystem::path path = ProgramFromEnvironment(program);
    std::filesystem::copy_file(path, course / path.filename().string());
  }
  const std::string batch = "course-for-students.cmd";
  std::filesystem::copy_file(std::filesystem::path(PACKAGING_DIR) / batch, course / batch);
  ScratchDirectory stick;
  std::filesystem::create_directories(stick / "Класс & тест");
  std::filesystem::create_directory(stick / "drive");
  const std::filesystem::path drive = std::filesystem::path(prefix) / "dosdevices" / "t:";
  std::filesystem::create_directory_symlink(stick / "drive", drive);
  const struct {
    std::string dropped;
    std::filesystem::path folder;
  } drops[] = {
      {WindowsPath(stick.Path() + "/Класс & тест/TEST"), stick / "Класс & тест" / "TEST"},
      {"T:\\", stick / "drive"},
  };
  for (const auto& drop : drops) {
    SCOPED_TRACE(drop.dropped);
    ConsoleWindow window;
    ASSERT_TRUE(window.Start(ExactScreen, {"cmd.exe", "/c", WindowsPath(course.Path() + "/" + batch), drop.dropped},
                             "/", "cmd.exe"));
    EXPECT_TRUE(window.AwaitState(Shows("Курс готов к тесту.")));
    EXPECT_TRUE(window.AwaitGone("testsetup.exe"));
    EXPECT_TRUE(window.Alive("cmd.exe")) << "the window closed without a key";
    ASSERT_TRUE(window.Type({"text:x"}));
    EXPECT_NE(window.AwaitClosed(), -1);
    EXPECT_EQ(SortedNames(drop.folder),
              (std::vector<std::string>{"1.tst", "11.tst", "18.tst", "25.tst", "4.tst", "9.tst", "test.ini"}));
    EXPECT_EQ(FileBytes(drop.folder / "test.ini"), course.Read("test.ini"));
  }
  std::filesystem::remove(drive);
}

// Started from cmd, the program shares cmd's console, which stays: it ends without waiting.
TEST(TestencodeStartedFromCmd, EndsWithoutWaitingForAKey) {
  ScratchDirectory directory;
  directory.CopyFrom(EXAMPLES_DIR "/course");
  ConsoleWindow window;
  ASSERT_TRUE(window.Start(ExactScreen, {"cmd.exe"}, directory.Path(), "cmd.exe"));
  ASSERT_TRUE(window.AwaitState(Shows(">")));
  ASSERT_TRUE(window.Type({"text:" + WindowsPath(ProgramFromEnvironment("TESTENCODE_EXE")), "enter"}));
  EXPECT_TRUE(window.AwaitGone("testencode.exe"));
  EXPECT_TRUE(directory.Exists("1.tst"));
  const std::optional<ConsoleState> after = window.Read(true);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->text.find("Нажмите"), std::string::npos) << after->text;
}

}  // namespace
