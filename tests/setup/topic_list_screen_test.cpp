#include "setup/topic_list_screen.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/program_flow.h"
#include "setup/record/test_settings.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"
#include "textui/kit/screen.h"

using namespace common;
using namespace console;
using namespace kit;
using namespace setup;
using namespace test_support;

namespace {

// The list opens over the main screen with its status line, as the main menu opens it.
class TopicListTest : public CourseFolderFixture {
 protected:
  void SetUp() override {
    CourseFolderFixture::SetUp();
    DrawMainScreen();
    StatusLine(cp866<"Выберите раздел и нажмите <Enter>">);
    mainScreen = TakeSnapshot();
  }

  // Runs the list to its end, each key group a moment; returns the moments' numbers.
  std::vector<int> RunList(const std::vector<std::string>& moments) {
    const int first = device.PressEach(moments);
    EXPECT_EQ(TopicListScreen(), 0);
    EXPECT_EQ(device.KeysLeft(), 0u);
    std::vector<int> numbers;
    for (int moment = first; moment < first + static_cast<int>(moments.size()); ++moment) numbers.push_back(moment);
    return numbers;
  }

  void ExpectMainScreenBackWithRow25Blank() {
    for (int cell = 0; cell < 80 * 24 * 2; ++cell) ASSERT_EQ(TextMemory[cell], mainScreen[cell]) << "byte " << cell;
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(TextMemory[(24 * 80 + column - 1) * 2], ' ');
      EXPECT_EQ(TextMemory[(24 * 80 + column - 1) * 2 + 1], 0x75);
    }
  }

  std::array<std::uint8_t, TextMemoryBytes> mainScreen{};
};

// The topic the bar stands on, by its title in the row the bar covers; -1 when no row shows it.
int TopicUnderBar(const ScreenImage& screen) {
  int found = -1;
  for (int row = 2; row <= 23; ++row) {
    if (AttributeAt(screen, {.column = 6, .row = row}) != 0x71) continue;
    EXPECT_EQ(AttributeAt(screen, {.column = 79, .row = row}), 0x71) << "the bar does not reach column 79";
    EXPECT_EQ(found, -1) << "two rows show the bar";
    const std::string text = TextAt(screen, SpanFrom({.column = 6, .row = row}, 74));
    for (int topic = 0; topic < TopicCount; ++topic) {
      const std::string title = Cp866ToUtf8(TopicCatalogue.titles[topic]);
      if (text.compare(0, title.size(), title) == 0 && text.find_first_not_of(' ', title.size()) == std::string::npos)
        found = topic;
    }
  }
  return found;
}

TEST_F(TopicListTest, FirstAndLastPagesWithTheirMarks) {
  for (int topic : {0, 2, 25, TopicCount - 1}) TestSettings.selected[topic] = 1;
  const auto moments = RunList({KeyPgDn + KeyPgDn, Esc});
  EXPECT_TRUE(MatchesGolden("setup_topic_list_first", device.ScreenBefore(moments[0])));
  EXPECT_TRUE(MatchesGolden("setup_topic_list_last", device.ScreenBefore(moments[1])));
  ExpectMainScreenBackWithRow25Blank();
}

TEST_F(TopicListTest, InsMarksAndUnmarksTheTopicAtOnce) {
  const auto moments = RunList({KeyDown + KeyDown + KeyIns, KeyIns, KeyDown + KeyIns, Esc});
  EXPECT_EQ(device.ScreenBefore(moments[0]).glyphs[3][4], U' ');
  EXPECT_EQ(device.ScreenBefore(moments[1]).glyphs[3][4], U'•');  // topic 2 on row 4
  EXPECT_EQ(device.ScreenBefore(moments[2]).glyphs[3][4], U' ');
  EXPECT_EQ(device.ScreenBefore(moments[3]).glyphs[4][4], U'•');  // topic 3 on row 5
  EXPECT_EQ(TestSettings.selected[2], 0);
  EXPECT_EQ(TestSettings.selected[3], 1);
  ExpectMainScreenBackWithRow25Blank();
}

TEST_F(TopicListTest, ComesBackWhereItWasLeft) {
  RunList({KeyDown + KeyDown + KeyDown + KeyPgDn + KeyDown, Esc});  // topic 25 on row 4 of the page from 21
  const auto again = RunList({Esc});
  EXPECT_EQ(TopicUnderBar(device.ScreenBefore(again[0])), 25);
  EXPECT_EQ(TextAt(device.ScreenBefore(again[0]), SpanFrom({.column = 6, .row = 2}, 3)), "22.");

  // the range dialog opened with Enter comes back to the same place, with the bar on its topic
  const auto range = RunList({KeyUp + Enter, Esc, Esc});
  EXPECT_EQ(TopicUnderBar(device.ScreenBefore(range[2])), 24);
  EXPECT_EQ(TextAt(device.ScreenBefore(range[2]), SpanFrom({.column = 6, .row = 2}, 3)), "22.");
  ExpectMainScreenBackWithRow25Blank();
}

TEST_F(TopicListTest, F1ShowsTheTotalOfTheMarkedTopicsUnderEitherOrder) {
  struct TotalCase {
    int order;
    std::string total;
  };
  TestSettings.range[0] = {5, 9};
  TestSettings.range[3] = {0, 14};
  TestSettings.range[7] = {3, 1};  // not marked: not counted
  for (const TotalCase& c : {TotalCase{2, "0"}, TotalCase{2, "25"}, TotalCase{1, "20"}, TotalCase{7, "20"}}) {
    SCOPED_TRACE("order " + std::to_string(c.order) + ", total " + c.total);
    TestSettings.order = static_cast<std::int16_t>(c.order);
    if (c.total != "0") TestSettings.selected[0] = TestSettings.selected[3] = 1;
    const auto moments = RunList({KeyF1, "x", Esc});
    const ScreenImage box = device.ScreenBefore(moments[1]);
    EXPECT_NE(TextAt(box, SpanFrom({.column = 1, .row = 10}, 80)).find(" Выбрано вопросов : " + c.total + " "),
              std::string::npos)
        << FormatScreen(box);
    EXPECT_EQ(TopicUnderBar(device.ScreenBefore(moments[2])), 0);
  }
}

// The key hints of the status line, "<Ins>-пометить тему" at columns 5 to 23, "<Enter>-установки"
// at 28 to 44, "<F1>-справка" at 49 to 60 and "<Esc>-ВЫХОД" at 64 to 74, do what their keys do at a
// click on any of their cells; the blanks between them are no buttons.
TEST_F(TopicListTest, TheKeyHintsOfTheStatusLineAreButtons) {
  const int mark = device.Mouse(ClickAt(5, 25));
  const int gaps = device.Mouse(ClickAt(24, 25));
  device.Mouse(ClickAt(63, 25));
  device.Mouse(ClickAt(75, 25));
  const int total = device.Mouse(ClickAt(60, 25));
  const int dismiss = device.Mouse(ClickAt(1, 1));
  const int range = device.Mouse(ClickAt(44, 25));
  const int leaveRange = device.Press(Esc);
  const int unmark = device.Mouse(ClickAt(23, 25));
  const int leave = device.Mouse(ClickAt(64, 25));
  EXPECT_EQ(TopicListScreen(), 0);
  EXPECT_EQ(device.KeysLeft(), 0u);

  EXPECT_EQ(TextAt(device.ScreenBefore(mark), SpanFrom({.column = 5, .row = 2}, 1)), " ");
  EXPECT_EQ(TextAt(device.ScreenBefore(gaps), SpanFrom({.column = 5, .row = 2}, 1)), "•");
  EXPECT_EQ(FormatScreen(device.ScreenBefore(total)), FormatScreen(device.ScreenBefore(gaps)));
  EXPECT_NE(TextAt(device.ScreenBefore(dismiss), SpanFrom({.column = 1, .row = 10}, 80)).find("Выбрано вопросов"),
            std::string::npos);
  EXPECT_EQ(FormatScreen(device.ScreenBefore(range)), FormatScreen(device.ScreenBefore(gaps)));
  EXPECT_NE(TextAt(device.ScreenBefore(leaveRange), SpanFrom({.column = 24, .row = 16}, 40)).find("Введите"),
            std::string::npos);
  EXPECT_EQ(TextAt(device.ScreenBefore(leave), SpanFrom({.column = 5, .row = 2}, 1)), " ");
  EXPECT_EQ(TopicUnderBar(device.ScreenBefore(unmark)), 0);
  EXPECT_EQ(TestSettings.selected[0], 0);
  ExpectMainScreenBackWithRow25Blank();
}

}  // namespace
