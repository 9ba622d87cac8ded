// Every text of testencode's standard error, printed with the widest values it takes into
// encoder_texts_review.txt, where a reader of Russian can review them all in one place, as a
// terminal of 80 columns shows them: the advice always on a line of its own, and each fact on
// one line but those that also say what the test will show.

#include "encode/encoder_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/cp866.h"
#include "common/text/message_layout.h"
#include "common/topic_catalogue.h"

using namespace common;
using namespace encode::encoder_texts;

namespace {

const std::string Text = std::to_string(TopicCount) + ".txt", Twin = std::to_string(TopicCount) + ".tst";
const std::string Prefix = "testencode: " + Text + ": ";
// The longest reason a teacher is given for a file that cannot be read or written.
const std::string Reason = Utf8ToCp866("это не файл, а папка (или устройство)");

struct Shown {
  std::string what;
  Message message;
  bool twoLines = false;   // the fact may take a second line
  bool aboutAFile = true;  // after "testencode: 42.txt: "
};

std::vector<Shown> EveryText() {
  std::vector<Shown> texts = {
      {"open failure", {OpenFailure + (": " + Reason), ""}},
      {"read failure", {ReadFailure + (": " + Reason), ""}},
      {"write failure", {WriteFailure + (": " + Reason), ""}},
      {"the same file", {SameFileRefusal(Twin), ""}},
      {"note: no-break space", {NoteLine(99999) + NoBreakSpaceNote, ""}},
      {"more notes", {MoreNotes(99999), ""}},
      {"would lose a character", NotEncodedLossy(Text, Twin)},
      {"no question file", NoQuestionFiles()},
      {"what the run did", {RunSummary(TopicCount / 2, TopicCount / 2, TopicCount / 2), ""}, false, false},
      {"what the run did", {RunSummary(1, 1, 1), ""}, false, false},
      {"what the run did", {RunSummary(21, 0, 21), ""}, false, false},
  };
  const NoteText replaced = ReplacedNote(0x10FFFF, "+-"), missing = MissingNote(0x10FFFF);
  texts.push_back({"note: replaced", {NoteLine(99999) + replaced.before + "? " + replaced.after, ""}});
  texts.push_back({"note: missing", {NoteLine(99999) + missing.before + "? " + missing.after, ""}});
  for (const CharsetRow& set : CharsetTable()) {
    if (set.charset != Charset::Cp866) texts.push_back({"another set", EncodedFromOtherSet(set.charset), true});
    texts.push_back({"doubtful, encoded", EncodedDoubtful(set.charset), true});
    texts.push_back({"doubtful, not encoded", NotEncodedDoubtful(set.charset, Twin), true});
    // Every byte of code page 866 is a character of it: nothing is converted from it.
    if (set.charset == Charset::Cp866) continue;
    texts.push_back({"invalid byte", {NoteLine(99999) + InvalidByteNote(0xFF, set.charset), ""}, true});
    texts.push_back({"converted from", {Text + " (" + ConvertedFrom(set.charset) + ")", ""}, false, false});
  }
  return texts;
}

std::size_t Lines(const std::string& text) {
  std::size_t lines = 0;
  for (const char byte : text) lines += byte == '\n';
  return lines;
}

}  // namespace

TEST(EncoderTexts, EveryTextIsPrintedForReviewAndFitsItsLines) {
  std::ofstream review("encoder_texts_review.txt", std::ios::binary);
  for (const Shown& text : EveryText()) {
    SCOPED_TRACE(text.what);
    ASSERT_FALSE(text.message.fact.empty());
    const std::string fact = Cp866TextToUtf8((text.aboutAFile                 ? Prefix
                                              : text.what == "converted from" ? ""
                                                                              : "testencode: ") +
                                             text.message.fact);
    const std::string advice = Cp866TextToUtf8(text.message.advice);
    const std::string shown = LayOutMessage(fact, advice, 80);
    review << shown;
    EXPECT_EQ(Lines(LayOutMessage(fact, "", 80)), text.twoLines ? 2u : 1u) << shown;
    if (!advice.empty()) {
      EXPECT_EQ(Lines(LayOutMessage("", advice, 80)), 2u) << "the advice takes one line\n" << shown;
    }
  }
  EXPECT_TRUE(review.good());
}
