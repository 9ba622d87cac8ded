/*
 * Runs the question range dialog against a scripted device and checks the screens it showed and
 * the range it left in TestSettings. Keys and clicks are queued before the dialog is called,
 * because it returns only once it is closed; the number that queuing gives back later fetches the
 * screen as it stood just before those keys. The fixture keeps a snapshot of the main screen,
 * which has to be back after the dialog.
 */
#include "setup/question_range_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "setup/program_flow.h"
#include "setup/record/test_settings.h"
#include "setup/topic_list_screen.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace common;
using namespace console;
using namespace setup;
using namespace test_support;

namespace {

// Counts as exactly the given number of questions: neither the heading nor the answer lines begin
// with a dollar sign, and the closing ampersand ends the reading.
std::string QuestionFile(int questions) {
  std::string file = "Вопросы темы\r\n";
  for (int i = 0; i < questions; ++i) file += "$вопрос\r\n1.ответ\r\n";
  return Utf8ToCp866(file + "&\r\n");
}

class QuestionRangeTest : public CourseFolderFixture {
 protected:
  void SetUp() override {
    CourseFolderFixture::SetUp();
    DrawMainScreen();
    under = TakeSnapshot();
  }

  // Runs the dialog for topic 4 (file 5.txt) with one moment of keys each; every key must be read.
  void Run(int order, const std::vector<std::string>& moments) {
    first = device.PressEach(moments);
    EXPECT_EQ(QuestionRangeDialog(static_cast<std::int16_t>(order), 4), 0);
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_TRUE(TakeSnapshot() == under) << "the screen under the dialog did not come back";
  }

  // The dialog as it first stood, before any key was read; it has a meaning only after Run has set
  // first.
  ScreenImage Opening() const { return device.ScreenBefore(first); }

  std::array<std::uint8_t, TextMemoryBytes> under{};
  int first = -1;
};

// Enter in the topic list opens the dialog, the first Esc closes it and the second leaves the
// list. The picture compared is the screen before the first Esc, so it shows the dialog over the
// list.
TEST_F(QuestionRangeTest, ScreensOverTheTopicList) {
  WriteFile("1.txt", QuestionFile(12));
  TestSettings.order = 1;
  device.Press(Enter);
  const int sequential = device.Press(Esc);
  device.Press(Esc);
  TopicListScreen();
  EXPECT_TRUE(MatchesGolden("setup_range_dialog_sequential", device.ScreenBefore(sequential)));

  TestSettings.order = 2;
  device.Press(KeyDown + Enter);  // 2.txt is missing
  const int random = device.Press(Esc);
  device.Press(Esc);
  TopicListScreen();
  EXPECT_TRUE(MatchesGolden("setup_range_dialog_random_no_count", device.ScreenBefore(random)));
}

TEST_F(QuestionRangeTest, CountCaptionFollowsTheFile) {
  struct CountCase {
    const char* what;
    const char* file;  // nullptr: no 5.txt
    const char* secondLine;
  };
  // Counts past 16 bits are shown as they are, not wrapped (65,535 would wrap to -1, no count).
  std::string questions65535, questions70000;
  // The first 65535 lines go to one string and the remaining 4465 to the other; joining them below
  // gives 70000.
  for (int i = 0; i < 70000; ++i) (i < 65535 ? questions65535 : questions70000) += "$\n";
  questions70000 = questions65535 + questions70000;
  for (const CountCase& c :
       {CountCase{"no file", nullptr, nullptr}, CountCase{"no question", "&\r\n$a\r\n", "в данной теме : 0."},
        CountCase{"two questions", "$a\r\n$b\r\n&\r\n$c\r\n", "в данной теме : 2."},
        CountCase{"two questions in UTF-8 with a byte-order mark", "\xEF\xBB\xBF$а\r\n$б\r\n", "в данной теме : 2."},
        CountCase{"65535 questions", questions65535.c_str(), "в данной теме : 65535."},
        CountCase{"70000 questions", questions70000.c_str(), "в данной теме : 70000."}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("5.txt");
    if (c.file != nullptr) WriteFile("5.txt", c.file);
    Run(2, {Esc});
    const ScreenImage box = Opening();
    if (c.secondLine == nullptr) {
      EXPECT_EQ(TextAt(box, SpanFrom({.column = 23, .row = 13}, 47)), std::string(47, ' '));
      EXPECT_EQ(TextAt(box, SpanFrom({.column = 23, .row = 14}, 47)), std::string(47, ' '));
    } else {
      EXPECT_EQ(TextAt(box, SpanFrom({.column = 24, .row = 13}, 32)), "Максимальное количество вопросов");
      const std::string line = c.secondLine;
      // The width is counted in code page 866, where a character is one byte as it is one screen
      // cell. With 2 questions the line has 18 cells and 19 are read, so anything left directly
      // behind it is a mismatch.
      EXPECT_EQ(TextAt(box, SpanFrom({.column = 24, .row = 14}, static_cast<int>(Utf8ToCp866(line).size()) + 1)),
                line + " ");
    }
    EXPECT_EQ(TextAt(box, SpanFrom({.column = 24, .row = 16}, 29)), "Введите количество вопросов :");
  }
}

// A file that takes a quarter of an hour to read; Esc typed meanwhile ends the count at its next
// block, and the dialog goes on without a count.
TEST_F(QuestionRangeTest, EscGivesUpTheCountOfAHugeFileAndTheFieldsStayOpen) {
  WriteFile("5.txt", "$a\r\n");
  std::error_code error;
  // Extends the file to 2^40 bytes without writing them, which needs a file system that allows
  // files with holes.
  std::filesystem::resize_file("5.txt", std::uintmax_t{1} << 40, error);
  if (error) GTEST_SKIP() << "no sparse file of 1 TiB can be made here: " << error.message();
  device.KeysAfter(0, Esc);
  // The count uses up the Esc, so the 7 reaches the field and is stored as 6. Had the Esc reached
  // the field, nothing would be stored.
  Run(2, {"7" + Enter});
  const ScreenImage box = Opening();
  EXPECT_EQ(TextAt(box, SpanFrom({.column = 23, .row = 13}, 47)), std::string(47, ' '));
  EXPECT_EQ(TextAt(box, SpanFrom({.column = 23, .row = 14}, 47)), std::string(47, ' '));
  EXPECT_EQ(TextAt(box, SpanFrom({.column = 24, .row = 16}, 29)), "Введите количество вопросов :");
  EXPECT_EQ(TestSettings.range[4].last, 6);
}

struct RangeCase {
  const char* what;
  int order;
  TopicRange stored;
  std::vector<std::string> moments;
  const char* firstShown;
  const char* secondShown;  // nullptr: the field is not there
  TopicRange result;
};

// Checks the shift by one both ways: a stored 3 shows as 4, a typed 5 is stored as 4. Under order
// 2 there is one field, which works on last alone: with 10 typed, {7, 0} becomes {7, 9}.
TEST_F(QuestionRangeTest, FieldsShowFromOneAndStoreFromZero) {
  const std::string clear = KeyDel + KeyDel + KeyDel;
  // Text that is no number reads as 0 and so stores -1. The field holds three characters: 999
  // shows as 1000 cut to 100, and Enter stores 99; -32768 shows as -32767 cut to -32 and stores
  // -33. 32767 plus one wraps to -32768 in 16 bits. Enter stores field by field, hence {19, 7}
  // when Esc follows in the second.
  const std::vector<RangeCase> cases = {
      {"sequential, both fields confirmed", 1, {0, 0}, {"5" + Enter, "12" + Enter}, "  1", "  1", {4, 11}},
      {"sequential, the values typed before show again", 1, {4, 11}, {Enter, Enter}, "  5", " 12", {4, 11}},
      {"sequential, Esc in the first field", 1, {3, 7}, {"9" + Esc}, "  4", "  8", {3, 7}},
      {"sequential, Esc in the second keeps the first",
       1,
       {3, 7},
       {clear + "20" + Enter, "9" + Esc},
       "  4",
       "  8",
       {19, 7}},
      {"sequential, 0, blanks and letters store -1",
       1,
       {3, 7},
       {clear + "0" + Enter, clear + "ab" + Enter},
       "  4",
       "  8",
       {-1, -1}},
      {"sequential, -1 shows as 0", 1, {-1, -1}, {Esc}, "  0", "  0", {-1, -1}},
      {"sequential, a minus sign", 1, {0, 0}, {clear + "-3" + Enter, clear + Enter}, "  1", "  1", {-4, -1}},
      {"sequential, first after last and beyond the count",
       1,
       {0, 0},
       {clear + "90" + Enter, clear + "2" + Enter},
       "  1",
       "  1",
       {89, 1}},
      {"sequential, values of more than three characters", 1, {999, -32768}, {Enter, Enter}, "100", "-32", {99, -33}},
      {"sequential, the highest value wraps when shown", 1, {32767, 0}, {Esc}, "-32", "  1", {32767, 0}},
      {"random, the number to draw", 2, {7, 0}, {clear + "10" + Enter}, "  1", nullptr, {7, 9}},
      {"random, Esc stores nothing", 2, {7, 3}, {"5" + Esc}, "  4", nullptr, {7, 3}},
      {"random, letters store -1", 2, {7, 3}, {clear + "x" + Enter}, "  4", nullptr, {7, -1}},
  };
  // Thirty questions, so the 90 typed in one case lies beyond the count; it is stored as 89 all
  // the same.
  WriteFile("5.txt", QuestionFile(30));
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestSettings.range[4] = c.stored;
    Run(c.order, c.moments);
    EXPECT_EQ(TestSettings.range[4].first, c.result.first);
    EXPECT_EQ(TestSettings.range[4].last, c.result.last);
    EXPECT_EQ(TestSettings.selected[4], 0) << "the dialog never marks a topic";
    const ScreenImage box = Opening();
    EXPECT_EQ(TextAt(box, SpanFrom({.column = 62, .row = 16}, 3)), c.firstShown);
    EXPECT_EQ(AttributeAt(box, {.column = 62, .row = 16}), 0x70);
    EXPECT_EQ(box.cursorColumn, 62);
    EXPECT_EQ(box.cursorRow, 16);
    if (c.secondShown != nullptr) {
      EXPECT_EQ(TextAt(box, SpanFrom({.column = 62, .row = 18}, 3)), c.secondShown);
      EXPECT_EQ(AttributeAt(box, {.column = 64, .row = 18}), 0x70);
    } else {
      EXPECT_EQ(TextAt(box, SpanFrom({.column = 24, .row = 18}, 46)), std::string(46, ' '));
    }
  }
}

// Under sequential order a click on the other field takes it as Enter would, forward and back;
// the digits typed next go there. Each step is keys, or a click when keys is empty.
TEST_F(QuestionRangeTest, AClickOnTheOtherFieldTakesIt) {
  struct Step {
    std::string keys;
    MouseEvent click{};
  };
  struct ClickCase {
    const char* what;
    std::vector<Step> steps;
    TopicRange result;
    Cell cursorAfterLastClick;
    const char* lastFieldAfterLastClick;
  };
  const std::string clear = KeyDel + KeyDel + KeyDel;
  const MouseEvent onFirst = ClickAt(63, 16), onLast = ClickAt(64, 18);
  // In the second case the click back stores the typed 9 as 8, the 2 is stored as 1, and the last
  // Enter confirms the 9 again. In the last case the click hits no field: the 5 and the later 6
  // make 56, stored as 55, and the cursor stays at 63, behind the 5.
  const std::vector<ClickCase> cases = {
      {"forward: the first keeps what was typed",
       {{clear + "20"}, {"", onLast}, {clear + "9" + Enter}},
       {19, 8},
       {62, 18},
       "  8"},
      {"back: the last keeps what was typed, and Enter goes on to it again",
       {{Enter}, {clear + "9"}, {"", onFirst}, {clear + "2" + Enter}, {Enter}},
       {1, 8},
       {62, 16},
       "9  "},
      {"back, then Esc: both keep what was confirmed",
       {{Enter}, {clear + "12"}, {"", onFirst}, {Esc}},
       {3, 11},
       {62, 16},
       "12 "},
      {"elsewhere in the box: the first is still edited",
       {{clear + "5"}, {"", ClickAt(40, 18)}, {"6" + Enter}, {Enter}},
       {55, 7},
       {63, 16},
       "  8"},
  };
  WriteFile("5.txt", QuestionFile(30));
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestSettings.range[4] = {3, 7};
    // -1 until a click is queued, -2 while the keys after a click are awaited, then the number of
    // those keys. A later click starts over, so the last one counts. A case must have keys after
    // its last click, or there is no screen to fetch.
    int afterLastClick = -1;
    for (const Step& step : c.steps) {
      if (!step.keys.empty()) {
        const int moment = device.Press(step.keys);
        if (afterLastClick == -2) afterLastClick = moment;
      } else {
        device.Mouse(step.click);
        afterLastClick = -2;
      }
    }
    EXPECT_EQ(QuestionRangeDialog(1, 4), 0);
    EXPECT_EQ(device.KeysLeft(), 0u);
    EXPECT_TRUE(TakeSnapshot() == under);
    EXPECT_EQ(TestSettings.range[4].first, c.result.first);
    EXPECT_EQ(TestSettings.range[4].last, c.result.last);
    const ScreenImage clicked = device.ScreenBefore(afterLastClick);
    EXPECT_EQ(clicked.cursorColumn, c.cursorAfterLastClick.column) << FormatScreen(clicked);
    EXPECT_EQ(clicked.cursorRow, c.cursorAfterLastClick.row);
    EXPECT_EQ(TextAt(clicked, SpanFrom({.column = 62, .row = 18}, 3)), c.lastFieldAfterLastClick);
  }
}

// No keys are queued, so a dialog that waited for one would throw. The empty list of screens tells
// that nothing was shown even for a moment.
TEST_F(QuestionRangeTest, AnyOtherOrderShowsNoFieldAndStoresNothing) {
  for (int order : {0, 3, -2}) {
    SCOPED_TRACE(order);
    TestSettings.range[4] = {2, 5};
    EXPECT_NO_THROW(QuestionRangeDialog(static_cast<std::int16_t>(order), 4)) << "it waited for a key";
    EXPECT_TRUE(device.shown.empty());
    EXPECT_EQ(TestSettings.range[4].first, 2);
    EXPECT_EQ(TestSettings.range[4].last, 5);
    EXPECT_TRUE(TakeSnapshot() == under);
  }
}

}  // namespace
