#pragma once
// Every text that testsetup --check prints, in code page 866: the headings of its report, the
// line of each topic and setting, each problem with what to do about it, the last line, and the
// refusals. File names come as the program finds them (1.txt, 1.TXT), the names of character sets
// from their one table.

#include <cstdint>
#include <limits>
#include <string>

#include "common/command_line.h"
#include "common/text/charset.h"
#include "common/text/message.h"

namespace setup::check_texts {

// A line of the report: what is so, and what the teacher can do about it.
using CheckLine = common::Message;

// The report's headings. The folder's name follows the first one.
extern const char* const FolderHeading;
extern const char* const TopicsHeading;
extern const char* const ProblemsHeading;
std::string SettingsHeading(const std::string& settingsName);
extern const char* const DefaultSettingsHeading;  // without test.ini
extern const char* const Ready;
std::string NotReady(int problems);

// The list of topics: what each topic's files are.
enum class TwinKind {
  Missing,
  Unreadable,
  UpToDate,         // the question file's own bytes, encoded
  AsItIsFromOther,  // the same, of a question file in another set: garbage in the test
  AsItIsDoubtful,   // the same, of a question file whose set is not surely recognised
  Converted,        // the question file converted to code page 866, encoded
  OutOfDate,
};
struct TopicText {
  int topic = 1;  // the topic's number, 1 to TopicCount
  std::string textName, twinName;
  std::int64_t count = 0;
  common::Charset charset = common::Charset::Cp866;
  bool charsetCertain = true;
  TwinKind twin = TwinKind::Missing;
  std::string twinReason;  // why the twin cannot be read
};
CheckLine TopicLine(const TopicText& topic);
// A question file that cannot be read; short of memory is said so.
CheckLine UnreadableTextLine(int topic, const std::string& textName, const std::string& reason, bool memory);
// A twin alone, as on a student's PC.
CheckLine TwinAloneLine(int topic, const std::string& textName, const std::string& twinName, std::int64_t count);
CheckLine UnreadableTwinAloneLine(int topic, const std::string& textName, const std::string& twinName,
                                  const std::string& reason, bool memory);
std::string NoQuestionFiles();

// The settings in words.
std::string OrderLine(const char* order, bool byDefault);  // order nullptr: unknown
std::string UnknownOrderLine(int order);
std::string ModeLine(const char* mode, bool byDefault);
std::string UnknownModeLine(int mode);
std::string DurationLine(int minutes, bool byDefault);
std::string SequentialRangeLine(int topic, int first, int last);
std::string QuestionsToDrawLine(int topic, int questions);
extern const char* const OrderSequentialText;
extern const char* const OrderRandomText;
extern const char* const ModeExamText;
extern const char* const ModeWithCommentsText;
extern const char* const ModeWithoutCommentsText;
extern const char* const NoSettingsLine;  // in the list of settings
std::string TopicOutsideCatalogueLine(int line, int topic);
std::string UnreadableSettingsLine(int line);

// What will go wrong in the test, each with how to mend it.
CheckLine NeitherFileProblem(int topic, const std::string& textName, const std::string& twinName);
CheckLine UnreadableTwinAloneProblem(int topic, const std::string& twinName, bool memory);
CheckLine UnreadableTextProblem(int topic, const std::string& textName, bool memory);
CheckLine MissingTwinProblem(int topic, const std::string& twinName, const std::string& encode);
CheckLine UnreadableTwinProblem(int topic, const std::string& twinName, const std::string& encode, bool memory);
CheckLine OutOfDateProblem(int topic, const std::string& textName, const std::string& twinName,
                           const std::string& encode);
CheckLine OtherSetProblem(int topic, const std::string& textName, common::Charset charset);
CheckLine DoubtfulSetProblem(int topic, const std::string& textName, common::Charset likeliest);
// The most questions a topic may have: the test's ranges are signed 16-bit numbers.
inline constexpr int MostQuestions = std::numeric_limits<std::int16_t>::max();
CheckLine TooManyQuestionsProblem(int topic, const std::string& counted, std::int64_t count);
CheckLine NoQuestionsToDrawProblem(int topic, int questions);
CheckLine MoreToDrawProblem(int topic, int questions, const std::string& counted, std::int64_t count);
CheckLine FirstBeforeOneProblem(int topic, int first);
CheckLine FirstAfterLastProblem(int topic, int first, int last);
CheckLine LastPastCountProblem(int topic, int last, const std::string& counted, std::int64_t count);
CheckLine UnknownOrderProblem(int order);
CheckLine UnknownModeProblem(int mode);
CheckLine DurationProblem(int minutes);
CheckLine NoTopicMarkedProblem();
CheckLine NoSettingsLineProblem(const std::string& settingsName);

// The command that encodes a question file as it should be: converted from a set that is surely
// recognised, else as it is; a doubtful file's set is named only in its own problem, on the
// teacher's word.
std::string EncodeCommand(common::Charset charset, bool certain);

// The refusals, on standard error, each after "testsetup: ". The folder's name and the text of the
// first are UTF-8, as names are shown.
std::string UnreadableFolder(const std::string& folder, const std::string& reason);
std::string UnopenableSettings(const std::string& settingsName, const std::string& reason);
// Memory short for the check itself.
CheckLine ShortOfMemory();

// testsetup's command line, in UTF-8: what --help says and the refusals of its operands.
extern const common::Wording Summary;
extern const common::Wording CheckHelp;
extern const common::Wording NoMouseHelp;
extern const common::Wording FolderOperand;       // "[FOLDER]"
extern const common::Wording ExtraOperand;        // before the second folder
extern const common::Wording FolderWithoutCheck;  // before a folder given without --check

}  // namespace setup::check_texts
