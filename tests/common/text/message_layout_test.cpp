// Messages laid out for a terminal within its width, and one line a fact for a script.
#include "common/text/message_layout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace common;

namespace {

// A name of n letters without a space.
std::string LongName(std::size_t n) {
  std::string name;
  // The letters run in order, so a piece of a broken name shows which part it is: twelve letters
  // cut at six give "abcdef" and "ghijkl".
  for (std::size_t i = 0; i < n; ++i) name += static_cast<char>('a' + i % 26);
  return name;
}

}  // namespace

TEST(MessageLayout, ColumnsAreCharactersAsATerminalShowsThem) {
  EXPECT_EQ(TextColumns("abc"), 3u);
  EXPECT_EQ(TextColumns("тема"), 4u);       // two bytes a letter, one column
  EXPECT_EQ(TextColumns("и\xCC\x86"), 1u);  // и and a joining breve: й
  EXPECT_EQ(TextColumns("漢字"), 4u);
  // A byte that is not valid UTF-8 still takes one column. The literal is split because "a" is a
  // hex digit and would otherwise join the escape.
  EXPECT_EQ(TextColumns("\xFF"
                        "a"),
            2u);
}

// Width 0 stands for no wrapping. Otherwise the indent counts towards the width: at 8 columns a
// continuation line indented by two has room for six letters, and at 5 columns "ab漢" fills four,
// so the next two-column character moves down.
TEST(MessageLayout, LinesAsTheTerminalOrTheScriptReadsThem) {
  const struct {
    const char* what;
    std::string fact, advice;
    std::size_t width;
    std::string lines;
  } cases[] = {
      {"a fact alone", "testencode: 1.txt: не закодирован", "", 80, "testencode: 1.txt: не закодирован\n"},
      {"the advice on a line of its own", "testencode: 1.txt: похоже на UTF-8", "перекодируйте: testencode --from=auto",
       80, "testencode: 1.txt: похоже на UTF-8\n  перекодируйте: testencode --from=auto\n"},
      {"an indented line keeps its indent, the advice two further", "  тема 1: нет 1.tst", "закодируйте: testencode",
       80, "  тема 1: нет 1.tst\n    закодируйте: testencode\n"},
      {"wrapped at the last space that fits", "один два три четыре", "", 12, "один два три\n  четыре\n"},
      {"a line exactly as wide as the window", "один два", "", 8, "один два\n"},
      {"an indented fact wraps two further in", "  аа бб вв", "", 7, "  аа бб\n    вв\n"},
      {"the advice wraps at its own indent", "факт", "раз два три", 9, "факт\n  раз два\n  три\n"},
      {"a long name breaks where the line ends", "x: " + LongName(12), "", 8, "x:\n  abcdef\n  ghijkl\n"},
      {"a wide character is not split over the edge", "ab漢字", "", 5, "ab漢\n  字\n"},
      {"into a file the fact stays one line however long", "факт " + LongName(150), "совет " + LongName(100), 0,
       "факт " + LongName(150) + "\n  совет " + LongName(100) + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(LayOutMessage(c.fact, c.advice, c.width), c.lines) << c.what;
}

// The review's longest lines: none wider than the window, and every word kept in its order.
TEST(MessageLayout, LongMessagesFitAnyWidthAndLoseNoWord) {
  // The name of 90 letters is wider than the widest window tried, so it has to be broken at every
  // width, not just moved to a new line.
  const std::string fact =
      "testencode: 1.txt: кодировка не распознана уверенно, вероятнее всего Windows-1251; файл закодирован как есть. "
      "/home/учитель/Документы/" +
      LongName(90) + "/курс";
  const std::string advice = "если он в Windows-1251, перекодируйте: testencode --from=windows-1251";
  for (const std::size_t width : {80u, 60u, 40u, 20u}) {
    const std::string lines = LayOutMessage(fact, advice, width);
    std::istringstream in(lines);
    std::string line, words;
    int count = 0;
    while (std::getline(in, line)) {
      EXPECT_LE(TextColumns(line), width) << line;
      // Only the first line may start at the edge; wrapped lines and the advice are indented by at
      // least two spaces.
      if (++count > 1) {
        EXPECT_EQ(line.substr(0, 2), "  ") << line;
      }
      std::istringstream lineWords(line);
      // Words are joined without spaces because a broken name comes back in pieces. The comparison
      // then ignores where lines break but still catches a lost, repeated or reordered letter.
      for (std::string word; lineWords >> word;) words += word;
    }
    std::string expected;
    std::istringstream all(fact + " " + advice);
    for (std::string word; all >> word;) expected += word;
    EXPECT_EQ(words, expected) << width;
  }
}
