/*
 * Builds the report of one course folder and turns it into an exit status. CheckFolder enters the
 * folder, loads the settings into the program-wide TestSettings and inspects each topic, sending
 * facts and problems to separate sets of lines that are joined only at the end. The functions that
 * describe settings and those that find problems read TestSettings directly, so they must run
 * after it has been reset and loaded. The number of problems gathered decides between status 0 and
 * 1; a refusal goes to the error stream instead, with status 2.
 */
#include "setup/course_check.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "common/files/current_folder.h"
#include "common/files/dos_file_name.h"
#include "common/files/failure_reason.h"
#include "common/files/input_file.h"
#include "common/files/output_stream.h"
#include "common/text/charset.h"
#include "common/text/cp866.h"
#include "common/text/message_layout.h"
#include "common/text/shown_name.h"
#include "common/topic_catalogue.h"
#include "setup/check_texts.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "setup/topic_files.h"

namespace setup {

using namespace common;

namespace {

// Why a file could not be read, in code page 866.
std::string Reason(int error) { return Utf8ToCp866(FailureReason(error)); }

// The lines of the report in UTF-8. On a terminal a fact and its advice each stand on lines of
// their own within 80 columns, the advice indented under its fact; elsewhere (a file, a pipe)
// each is one line, for the scripts that read it.
struct Lines {
  std::size_t width = 0;  // of the terminal the report is shown on; 0 into a file or a pipe
  std::string text;
  // Counts items and not headings, one for each whatever number of lines it takes up. For the
  // problems it gives both the figure in the closing line and the exit status.
  int count = 0;

  void Heading(const std::string& cp866Text) { AddUtf8(Cp866TextToUtf8(cp866Text), 0); }
  void Item(const check_texts::CheckLine& line) {
    ++count;
    const std::string fact = Cp866TextToUtf8(line.fact), advice = Cp866TextToUtf8(line.advice);
    // Without a width the item stays whole as "  fact; advice", and the semicolon goes when there
    // is no advice.
    if (width == 0) text += "  " + fact + (advice.empty() ? "" : "; " + advice) + "\n";
    else text += LayOutMessage("  " + fact, advice, width);
  }
  void Item(const std::string& cp866Fact) { Item({cp866Fact, ""}); }
  // Takes text that is UTF-8 already, which lets the heading of the report join the folder's name
  // without a detour through code page 866.
  void AddUtf8(const std::string& utf8, std::size_t indent) {
    text += LayOutMessage(std::string(indent, ' ') + utf8, "", width);
  }
};

// Four states map one to one, and UpToDate alone is split further by the character set of the
// text. Doubt is tested before the set itself, so a text taken for code page 866 without certainty
// gives AsItIsDoubtful and not UpToDate.
check_texts::TwinKind TwinKindOf(const TopicFiles& files) {
  using check_texts::TwinKind;
  switch (files.twin) {
    case TwinState::Missing:
      return TwinKind::Missing;
    case TwinState::Unreadable:
      return TwinKind::Unreadable;
    case TwinState::Converted:
      return TwinKind::Converted;
    case TwinState::OutOfDate:
      return TwinKind::OutOfDate;
    case TwinState::UpToDate:
      break;
  }
  if (!files.charsetCertain) return TwinKind::AsItIsDoubtful;
  return files.charset == Charset::Cp866 ? TwinKind::UpToDate : TwinKind::AsItIsFromOther;
}

// Called for a topic that has at least one of its two files, so a missing text here means that the
// twin stands alone. The read errors are tested before the branches that show a count, since a
// file that failed to read has none to show.
void DescribeTopic(Lines& lines, int topic, const TopicFiles& files) {
  using namespace check_texts;
  // Topics are indexed from 0 in the code and numbered from 1 in the report.
  const int number = topic + 1;
  if (!files.hasText && files.twinReadError != 0) {
    lines.Item(UnreadableTwinAloneLine(number, files.textName, files.twinName, Reason(files.twinReadError),
                                       files.twinReadError == ENOMEM));
  } else if (!files.hasText) {
    lines.Item(TwinAloneLine(number, files.textName, files.twinName, files.count));
  } else if (files.readError != 0) {
    lines.Item(UnreadableTextLine(number, files.textName, Reason(files.readError), files.readError == ENOMEM));
  } else {
    lines.Item(TopicLine({.topic = number,
                          .textName = files.textName,
                          .twinName = files.twinName,
                          .count = files.count,
                          .charset = files.charset,
                          .charsetCertain = files.charsetCertain,
                          .twin = TwinKindOf(files),
                          .twinReason = files.twinReadError != 0 ? Reason(files.twinReadError) : ""}));
  }
}

// Null stands for a value that is none of the known orders: DescribeSettings then shows the raw
// value, and FindSettingsProblems makes a problem of it.
const char* OrderText(QuestionOrder order) {
  if (order == OrderSequential) return check_texts::OrderSequentialText;
  if (order == OrderRandom) return check_texts::OrderRandomText;
  return nullptr;
}

// Null for an unknown mode, used in the same two places as that of OrderText.
const char* ModeText(TestMode mode) {
  if (mode == ModeExam) return check_texts::ModeExamText;
  if (mode == ModeTrainingWithComments) return check_texts::ModeWithCommentsText;
  if (mode == ModeTrainingWithoutComments) return check_texts::ModeWithoutCommentsText;
  return nullptr;
}

// The settings in words; without test.ini or its settings line, order, mode and time are the
// defaults, said so.
void DescribeSettings(Lines& lines, bool defaults) {
  using namespace check_texts;
  const char* order = OrderText(TestSettings.order);
  const char* mode = ModeText(TestSettings.mode);
  lines.Item(order != nullptr ? OrderLine(order, defaults) : UnknownOrderLine(TestSettings.order));
  lines.Item(mode != nullptr ? ModeLine(mode, defaults) : UnknownModeLine(TestSettings.mode));
  lines.Item(DurationLine(TestSettings.duration, defaults));
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (TestSettings.selected[topic] == 0) continue;
    // Ranges are stored counting from 0, so a stored 0 to 9 is shown as questions 1 to 10. In
    // random order only the last one is used, and the same 9 means 10 questions to draw.
    const TopicRange range = TestSettings.range[topic];
    if (TestSettings.order == OrderRandom) lines.Item(QuestionsToDrawLine(topic + 1, range.last + 1));
    else lines.Item(SequentialRangeLine(topic + 1, range.first + 1, range.last + 1));
  }
}

// These lines go among the settings and not among the problems, so a line passed over does not by
// itself change the exit status.
void DescribePassedOver(Lines& lines, const SettingsFileReading& reading) {
  for (const SettingsFileReading::PassedOver& line : reading.passedOver) {
    if (line.outsideCatalogue) lines.Item(check_texts::TopicOutsideCatalogueLine(line.line, line.topic));
    else lines.Item(check_texts::UnreadableSettingsLine(line.line));
  }
}

// What will go wrong in the test with one marked topic.
void FindTopicProblems(Lines& problems, int topic, const TopicFiles& files) {
  using namespace check_texts;
  const int number = topic + 1;
  // Made once for the three twin problems below that advise encoding the text again.
  const std::string encodeAgain = EncodeCommand(files.charset, files.charsetCertain);
  // The three early returns are the cases without a count to hold the range against, so one
  // problem is all that is said of the topic.
  if (!files.hasText && !files.hasTwin) {
    problems.Item(NeitherFileProblem(number, files.textName, files.twinName));
    return;
  }
  if (!files.hasText && files.twinReadError != 0) {
    problems.Item(UnreadableTwinAloneProblem(number, files.twinName, files.twinReadError == ENOMEM));
    return;
  }
  if (files.readError != 0) {
    problems.Item(UnreadableTextProblem(number, files.textName, files.readError == ENOMEM));
    return;
  }
  // Without N.txt the folder is as the test finds it, the twins alone.
  if (files.hasText) {
    // At most one problem of the twin itself is told. A converted twin, and one that matches a
    // text surely in code page 866, pass through without a line; a matching twin of a doubtful
    // text is left to the separate test below.
    if (files.twin == TwinState::Missing) problems.Item(MissingTwinProblem(number, files.twinName, encodeAgain));
    else if (files.twin == TwinState::Unreadable)
      problems.Item(UnreadableTwinProblem(number, files.twinName, encodeAgain, files.twinReadError == ENOMEM));
    else if (files.twin == TwinState::OutOfDate)
      problems.Item(OutOfDateProblem(number, files.textName, files.twinName, encodeAgain));
    else if (TwinKindOf(files) == TwinKind::AsItIsFromOther)
      problems.Item(OtherSetProblem(number, files.textName, files.charset));
    // A twin converted from the likeliest set is what the teacher asked for by naming it.
    if (!files.charsetCertain && files.twin != TwinState::Converted)
      problems.Item(DoubtfulSetProblem(number, files.textName, files.charset));
  }
  const std::string& counted = files.hasText ? files.textName : files.twinName;
  // A count equal to MostQuestions still passes.
  if (files.count > MostQuestions) problems.Item(TooManyQuestionsProblem(number, counted, files.count));
  const TopicRange range = TestSettings.range[topic];
  // Back to numbers from 1, the form in which they are compared with the count and shown.
  const int first = range.first + 1, last = range.last + 1;
  // An order that is neither of the two is reported by FindSettingsProblems, and the range is then
  // not judged, since its meaning depends on the order.
  if (TestSettings.order == OrderRandom) {
    // With 40 questions in the file, a stored 39 asks for 40 and passes, a stored 40 asks for 41
    // and is too many, and a stored -1 asks for 0, which is nothing to draw.
    if (last < 1) problems.Item(NoQuestionsToDrawProblem(number, last));
    else if (last > files.count) problems.Item(MoreToDrawProblem(number, last, counted, files.count));
  } else if (TestSettings.order == OrderSequential) {
    // The three tests are independent, so one range can give several problems: a stored first of
    // -1 and last of -2 become 0 and -1, which is both before question 1 and after the last.
    if (first < 1) problems.Item(FirstBeforeOneProblem(number, first));
    if (first > last) problems.Item(FirstAfterLastProblem(number, first, last));
    if (last > files.count) problems.Item(LastPastCountProblem(number, last, counted, files.count));
  }
}

// Judges whatever TestSettings holds, so without a test.ini it is the values of the reset that are
// judged.
void FindSettingsProblems(Lines& problems) {
  using namespace check_texts;
  if (OrderText(TestSettings.order) == nullptr) problems.Item(UnknownOrderProblem(TestSettings.order));
  if (ModeText(TestSettings.mode) == nullptr) problems.Item(UnknownModeProblem(TestSettings.mode));
  if (TestSettings.duration <= 0) problems.Item(DurationProblem(TestSettings.duration));
  bool anySelected = false;
  for (const std::int16_t selected : TestSettings.selected) anySelected = anySelected || selected != 0;
  if (!anySelected) problems.Item(NoTopicMarkedProblem());
}

// A line on standard error, and the advice indented on the next.
void Refuse(const CheckOutput& output, const std::string& utf8Text, const std::string& utf8Advice = "") {
  WriteUtf8Text(output.errors, "testsetup: " + utf8Text + "\n" + (utf8Advice.empty() ? "" : "  " + utf8Advice + "\n"),
                output.codeset);
}

void RefuseShortOfMemory(const CheckOutput& output) {
  const check_texts::CheckLine refusal = check_texts::ShortOfMemory();
  Refuse(output, Cp866TextToUtf8(refusal.fact), Cp866TextToUtf8(refusal.advice));
}

// The folder, named in the shown form, that could not be entered or read.
void RefuseFolder(const CheckOutput& output, const std::string& shownName, const std::error_code& error) {
  // The code may hold a number of the operating system's own; its default condition brings it to
  // the generic errno values, where the system has a match, which ENOMEM and Reason need.
  const int reason = error.default_error_condition().value();
  if (reason == ENOMEM) RefuseShortOfMemory(output);
  else Refuse(output, check_texts::UnreadableFolder(shownName, Reason(reason)));
}

int CheckFolder(const CheckOutput& output) {
  using namespace check_texts;
  std::error_code error;
  if (!output.folder.empty()) {
    // The names used further down are relative to the current folder, so the change has to come
    // before them. Going through char8_t makes the library take the name as UTF-8 on every
    // platform, and not in the narrow encoding of the system.
    std::filesystem::current_path(std::u8string(output.folder.begin(), output.folder.end()), error);
    if (error) {
      RefuseFolder(output, ShownName(output.folder), error);
      return 2;
    }
  }
  // The iterator is not advanced: opening it is the test of whether the folder can be listed.
  std::filesystem::directory_iterator directory(".", error);
  if (error) {
    RefuseFolder(output, CurrentFolderName(), error);
    return 2;
  }
  const std::string settingsName = FindDosFileName("test.ini");
  // Opened only to tell three cases apart: no such file, which means the defaults; a file that
  // will not open, which ends the check; and one that opens, which is closed again and left to
  // LoadSettings.
  std::FILE* settingsFile = OpenInputFile(settingsName.c_str());
  const bool hasSettings = settingsFile != nullptr;
  // errno is looked at before any other call can change it.
  if (!hasSettings && errno != ENOENT) {
    Refuse(output, Cp866TextToUtf8(UnopenableSettings(settingsName, Reason(errno))));
    return 2;
  }
  if (hasSettings) std::fclose(settingsFile);
  // The reset comes before the loading, so that no values from earlier use of the program-wide
  // record are left where the file gives none.
  ResetTestSettings();
  SettingsFileReading reading;
  if (hasSettings) LoadSettings(reading);
  const bool defaults = !hasSettings || !reading.settingsLine;

  // One pass over the topics fills both topics and problems, which stand far apart in the report;
  // hence a set of lines for each part.
  Lines report, topics, settings, problems;
  // A report shown on a terminal whose width cannot be told (a test's) takes 80 columns.
  const std::size_t shownWidth = MessageWidth(output.report);
  for (Lines* lines : {&report, &topics, &settings, &problems})
    lines->width = !output.onTerminal ? 0 : shownWidth != 0 ? shownWidth : 80;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const TopicFiles files = InspectTopic(topic);
    // A topic with neither file is left out of the list, but if it is marked it is still examined,
    // because the missing files are then a problem.
    if (files.hasText || files.hasTwin) DescribeTopic(topics, topic, files);
    if (TestSettings.selected[topic] != 0) FindTopicProblems(problems, topic, files);
  }
  // A folder without test.ini gets no such line, as the heading of the settings says it instead.
  if (hasSettings && !reading.settingsLine) {
    settings.Item(NoSettingsLine);
    problems.Item(NoSettingsLineProblem(settingsName));
  }
  DescribeSettings(settings, defaults);
  DescribePassedOver(settings, reading);
  FindSettingsProblems(problems);

  report.AddUtf8(Cp866TextToUtf8(FolderHeading) + CurrentFolderName(), 0);
  report.Heading(TopicsHeading);
  if (topics.count == 0) topics.Item(NoQuestionFiles());
  report.text += topics.text;
  report.Heading(hasSettings ? SettingsHeading(settingsName) : DefaultSettingsHeading);
  report.text += settings.text;
  if (problems.count == 0) {
    report.Heading(Ready);
  } else {
    report.Heading(ProblemsHeading);
    report.text += problems.text;
    report.Heading(NotReady(problems.count));
  }
  WriteUtf8Text(output.report, report.text, output.codeset);
  FlushOutput(output.report);
  return problems.count == 0 ? 0 : 1;
}

}  // namespace

int CheckCourse(const CheckOutput& output) {
  // Each file is read in blocks of fixed size, and one that finds memory short for them is said
  // so in the report; the rest of the check needs little, but may find it short too.
  try {
    return CheckFolder(output);
  } catch (const std::bad_alloc&) {
    RefuseShortOfMemory(output);
    return 2;
  }
}

}  // namespace setup
