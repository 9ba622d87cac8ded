// Every text of testsetup --check, printed with the widest values it takes into
// check_texts_review.txt, where a reader of Russian can review them all in one place, as a
// terminal shows them: each fact and each advice must fit its line of 80 columns.

#include "setup/check_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/cp866.h"
#include "common/topic_catalogue.h"

using namespace common;
using namespace setup::check_texts;

namespace {

constexpr int Topic = TopicCount;  // the widest number
// Built from TopicCount like Topic, so the file names grow with the number if the catalogue does.
const std::string Text = std::to_string(TopicCount) + ".txt", Twin = std::to_string(TopicCount) + ".tst";
const std::string SettingsName = "test.ini";
const std::string Encode = "testencode --from=" + std::string(CharsetOptionName(Charset::MacCyrillic));
// Five digits. NotReady takes it as an int, which it fits.
constexpr std::int64_t Questions = 99999;
constexpr int Line = 99;
constexpr int Range = -32768;  // the widest 16-bit number
// The longest reason a teacher is given for a file that cannot be read.
const std::string Reason = Utf8ToCp866("Слишком много уровней символьных ссылок");

// One text with its label. The label does more than name the case in a failure: the test reads
// from it whether the line is indented.
struct Shown {
  std::string what;
  CheckLine line;
  bool mayWrap = false;  // a line of the list of topics, or one with the system's reason
};

// Lists the texts by hand, so a text added to check_texts needs a row here to be printed and
// measured. Rows with "" have a fact and no advice; the functions ending in Problem bring both in
// one CheckLine.
std::vector<Shown> EveryText() {
  std::vector<Shown> texts = {
      {"folder heading", {FolderHeading, ""}},
      {"topics heading", {TopicsHeading, ""}},
      {"problems heading", {ProblemsHeading, ""}},
      {"settings heading", {SettingsHeading(SettingsName), ""}},
      {"settings heading without test.ini", {DefaultSettingsHeading, ""}},
      {"ready", {Ready, ""}},
      {"not ready", {NotReady(static_cast<int>(Questions)), ""}},
      {"unreadable question file", UnreadableTextLine(Topic, Text, Reason, false), true},
      {"question file short of memory", UnreadableTextLine(Topic, Text, Reason, true)},
      {"twin alone", TwinAloneLine(Topic, Text, Twin, Questions)},
      {"unreadable twin alone", UnreadableTwinAloneLine(Topic, Text, Twin, Reason, false), true},
      {"twin alone short of memory", UnreadableTwinAloneLine(Topic, Text, Twin, Reason, true)},
      {"no question file", {NoQuestionFiles(), ""}},
      {"order", {OrderLine(OrderSequentialText, true), ""}},
      {"order", {OrderLine(OrderRandomText, true), ""}},
      {"unknown order", {UnknownOrderLine(Range), ""}},
      {"mode", {ModeLine(ModeExamText, true), ""}},
      {"mode", {ModeLine(ModeWithCommentsText, true), ""}},
      {"mode", {ModeLine(ModeWithoutCommentsText, true), ""}},
      {"unknown mode", {UnknownModeLine(Range), ""}},
      {"duration", {DurationLine(Range, true), ""}},
      {"sequential range", {SequentialRangeLine(Topic, Range, Range), ""}},
      {"questions to draw", {QuestionsToDrawLine(Topic, Range), ""}},
      {"no settings line", {NoSettingsLine, ""}},
      {"topic outside the catalogue", {TopicOutsideCatalogueLine(Line, Range), ""}},
      {"line of nothing", {UnreadableSettingsLine(Line), ""}},
      {"neither file", NeitherFileProblem(Topic, Text, Twin)},
      {"unreadable twin alone", UnreadableTwinAloneProblem(Topic, Twin, false)},
      {"twin alone short of memory", UnreadableTwinAloneProblem(Topic, Twin, true)},
      {"unreadable question file", UnreadableTextProblem(Topic, Text, false)},
      {"question file short of memory", UnreadableTextProblem(Topic, Text, true)},
      {"no twin", MissingTwinProblem(Topic, Twin, Encode)},
      {"unreadable twin", UnreadableTwinProblem(Topic, Twin, Encode, false)},
      {"twin short of memory", UnreadableTwinProblem(Topic, Twin, Encode, true)},
      {"twin out of date", OutOfDateProblem(Topic, Text, Twin, Encode)},
      {"too many questions", TooManyQuestionsProblem(Topic, Text, Questions)},
      {"none to draw", NoQuestionsToDrawProblem(Topic, Range)},
      {"more to draw than there are", MoreToDrawProblem(Topic, Range, Text, Questions)},
      {"first before 1", FirstBeforeOneProblem(Topic, Range)},
      {"first after last", FirstAfterLastProblem(Topic, Range, Range)},
      {"last past the count", LastPastCountProblem(Topic, Range, Text, Questions)},
      {"unknown order", UnknownOrderProblem(Range)},
      {"unknown mode", UnknownModeProblem(Range)},
      {"duration", DurationProblem(Range)},
      {"no topic marked", NoTopicMarkedProblem()},
      {"no settings line", NoSettingsLineProblem(SettingsName)},
      {"refusal: folder", {"testsetup: " + Utf8ToCp866(UnreadableFolder("", Reason)), ""}, true},
      {"refusal: test.ini", {"testsetup: " + UnopenableSettings(SettingsName, Reason), ""}},
      {"refusal: memory", {"testsetup: " + ShortOfMemory().fact, "  " + ShortOfMemory().advice}},
  };
  // A topic's line may wrap: its set and its twin are said on one line where they fit.
  for (const CharsetRow& set : CharsetTable()) {
    // Each character set is paired with each of these states of the twin, because the topic line
    // words both. The row for Cp866 adds eight texts, seven topic lines and the doubtful one;
    // another set adds nine.
    for (const TwinKind twin : {TwinKind::Missing, TwinKind::Unreadable, TwinKind::UpToDate, TwinKind::AsItIsFromOther,
                                TwinKind::AsItIsDoubtful, TwinKind::Converted, TwinKind::OutOfDate}) {
      // Only the doubtful state goes with a set that is not certain, so the two never contradict
      // each other in a printed line.
      const bool certain = twin != TwinKind::AsItIsDoubtful;
      texts.push_back({"topic line", TopicLine({Topic, Text, Twin, Questions, set.charset, certain, twin, Reason}),
                       true});
    }
    // Cp866 is left out because this problem is about a file in some other set; the doubtful one
    // below is made for Cp866 too.
    if (set.charset != Charset::Cp866)
      texts.push_back({"file in another set", OtherSetProblem(Topic, Text, set.charset)});
    texts.push_back({"set doubtful", DoubtfulSetProblem(Topic, Text, set.charset)});
  }
  return texts;
}

// CP866 has one byte for each character, so bytes are columns. The width must be taken before the
// conversion to UTF-8, where a Cyrillic letter has two bytes: 40 letters would measure 80.
std::size_t Columns(const std::string& cp866Text) { return cp866Text.size(); }

}  // namespace

// Writes each text as the report would indent it and measures that same line. Widths are checked
// with EXPECT, so one line too long does not keep the rest out of the review file.
TEST(CheckTexts, EveryTextIsPrintedForReviewAndFitsItsLine) {
  // Created in the working directory of the test. Binary mode keeps the line ends as written.
  std::ofstream review("check_texts_review.txt", std::ios::binary);
  for (const Shown& text : EveryText()) {
    SCOPED_TRACE(text.what);
    // An empty fact stops the test here, since there would be nothing to print or measure.
    ASSERT_FALSE(text.line.fact.empty());
    // An item of the report stands two columns in, its advice four; headings and refusals start
    // the line.
    const bool heading = text.what.find("heading") != std::string::npos ||
                         text.what.find("ready") != std::string::npos || text.what.find("refusal") == 0;
    // The indent counts towards the width: an item has 78 columns left for its fact, a heading or
    // refusal all 80. The label decides by substring, so one with "already" in it would match
    // "ready" and lose its indent.
    const std::string fact = (heading ? "" : "  ") + text.line.fact;
    review << Cp866TextToUtf8(fact) << "\n";
    if (!text.line.advice.empty()) review << Cp866TextToUtf8("    " + text.line.advice) << "\n";
    // Wrapping is allowed for the fact alone; the advice is measured for every text.
    if (!text.mayWrap) {
      EXPECT_LE(Columns(fact), 80u) << Cp866TextToUtf8(fact);
    }
    // Leaves 76 columns for the advice, and an empty one passes with 4. The refusal for memory
    // brings two spaces of its own, so its wording has 74.
    EXPECT_LE(Columns(text.line.advice) + 4, 80u) << Cp866TextToUtf8(text.line.advice);
  }
  // Stream errors stay set, so one look at the end also finds a file that could not be opened or
  // an earlier write that failed.
  EXPECT_TRUE(review.good());
}
