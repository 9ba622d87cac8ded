#include "setup/course_check.h"

#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/files/current_folder.h"
#include "common/files/dos_file_name.h"
#include "common/files/input_file.h"
#include "common/files/output_stream.h"
#include "common/files/regular_file.h"
#include "common/text/charset.h"
#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"
#include "setup/topic_files.h"

namespace setup {

using namespace common;

namespace {

// Why a file could not be read, in code page 866. The system's words are in UTF-8: in the
// language of a UTF-8 locale, else in plain English.
std::string Reason(int error) {
  const char* const reason = FailureReason(error);
  return error == NotRegularFile ? std::string(reason) : Utf8ToCp866(reason);
}

// Lines of code page 866 text, formatted as printf formats them.
struct Lines {
  std::string text;
  int count = 0;
  void Add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    text += line;
    text += '\n';
    ++count;
  }
};

const char* TwinText(TwinState state) {
  switch (state) {
    case TwinState::UpToDate:
      return cp866<"актуален">;
    case TwinState::Converted:
      return cp866<"актуален, перекодирован">;
    case TwinState::OutOfDate:
      return cp866<"устарел">;
    case TwinState::Unreadable:
      return cp866<"не читается">;
    case TwinState::Missing:
      break;
  }
  return cp866<"нет">;
}

void DescribeTopic(Lines& lines, int topic, const TopicFiles& files) {
  const int number = topic + 1;
  if (!files.hasText && files.twinReadError != 0) {
    lines.Add(cp866<"  тема %d: %s нет; %s не читается: %s">, number, files.textName.c_str(), files.twinName.c_str(),
              Reason(files.twinReadError).c_str());
  } else if (!files.hasText) {
    lines.Add(cp866<"  тема %d: %s нет; %s, вопросов %d">, number, files.textName.c_str(), files.twinName.c_str(),
              files.count);
  } else if (files.readError != 0) {
    lines.Add(cp866<"  тема %d: %s не читается: %s">, number, files.textName.c_str(), Reason(files.readError).c_str());
  } else {
    const std::string charset = files.charsetCertain ? std::string(CharsetName(files.charset))
                                                     : cp866<"набор знаков не определён уверенно, ближе всего "> +
                                                           std::string(CharsetName(files.charset));
    lines.Add(cp866<"  тема %d: %s, вопросов %d, %s; %s %s">, number, files.textName.c_str(), files.count,
              charset.c_str(), files.twinName.c_str(), TwinText(files.twin));
  }
}

const char* OrderText(QuestionOrder order) {
  if (order == OrderSequential) return cp866<"последовательный">;
  if (order == OrderRandom) return cp866<"случайный">;
  return nullptr;
}

const char* ModeText(TestMode mode) {
  if (mode == ModeExam) return cp866<"экзамен">;
  if (mode == ModeTrainingWithComments) return cp866<"обучение с комментариями">;
  if (mode == ModeTrainingWithoutComments) return cp866<"обучение без комментариев">;
  return nullptr;
}

// The settings in words; without test.ini or its settings line, order, mode and time are the
// defaults, said so.
void DescribeSettings(Lines& lines, bool defaults) {
  const char* const given = defaults ? cp866<" (по умолчанию)"> : "";
  const char* order = OrderText(TestSettings.order);
  const char* mode = ModeText(TestSettings.mode);
  if (order != nullptr) lines.Add(cp866<"  порядок вопросов: %s%s">, order, given);
  else lines.Add(cp866<"  порядок вопросов: %d (неизвестный)">, TestSettings.order);
  if (mode != nullptr) lines.Add(cp866<"  режим: %s%s">, mode, given);
  else lines.Add(cp866<"  режим: %d (неизвестный)">, TestSettings.mode);
  lines.Add(cp866<"  время: %d мин.%s">, TestSettings.duration, given);
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (TestSettings.selected[topic] == 0) continue;
    const TopicRange range = TestSettings.range[topic];
    if (TestSettings.order == OrderRandom)
      lines.Add(cp866<"  тема %d: случайных вопросов %d">, topic + 1, range.last + 1);
    else lines.Add(cp866<"  тема %d: вопросы с %d по %d">, topic + 1, range.first + 1, range.last + 1);
  }
}

void DescribePassedOver(Lines& lines, const SettingsFileReading& reading) {
  for (const SettingsFileReading::PassedOver& line : reading.passedOver) {
    if (line.outsideCatalogue)
      lines.Add(cp866<"  строка %d пропущена: номер темы %d, а темы в файле от 0 до 41">, line.line, line.topic);
    else lines.Add(cp866<"  строка %d пропущена: в ней не прочесть ни темы, ни установок">, line.line);
  }
}

// What will go wrong in the test with one marked topic.
void FindTopicProblems(Lines& problems, int topic, const TopicFiles& files) {
  const int number = topic + 1;
  // --from=auto makes no guess for a file whose set is not certain: the likeliest is named.
  const std::string encodeAgain = files.charset == Charset::Cp866 ? "testencode"
                                  : files.charsetCertain
                                      ? "testencode --from=auto"
                                      : std::string("testencode --from=") + CharsetOptionName(files.charset);
  if (!files.hasText && !files.hasTwin) {
    problems.Add(cp866<"  тема %d: нет ни %s, ни %s">, number, files.textName.c_str(), files.twinName.c_str());
    return;
  }
  if (!files.hasText && files.twinReadError != 0) {
    problems.Add(cp866<"  тема %d: %s не читается">, number, files.twinName.c_str());
    return;
  }
  if (files.readError != 0) {
    problems.Add(cp866<"  тема %d: %s не читается">, number, files.textName.c_str());
    return;
  }
  // Without N.txt the folder is as the test finds it, the twins alone.
  if (files.hasText) {
    if (files.twin == TwinState::Missing)
      problems.Add(cp866<"  тема %d: нет %s; закодируйте: %s">, number, files.twinName.c_str(), encodeAgain.c_str());
    else if (files.twin == TwinState::Unreadable)
      problems.Add(cp866<"  тема %d: %s не читается">, number, files.twinName.c_str());
    else if (files.twin == TwinState::OutOfDate)
      problems.Add(cp866<"  тема %d: %s устарел, %s изменён после кодирования; закодируйте: %s">, number,
                   files.twinName.c_str(), files.textName.c_str(), encodeAgain.c_str());
    else if (files.twin == TwinState::UpToDate && files.charset != Charset::Cp866)
      problems.Add(cp866<"  тема %d: %s похож на %s, а не на кодовую страницу 866; тест покажет его неверно. "
                         "Перекодируйте: %s">,
                   number, files.textName.c_str(), CharsetName(files.charset), encodeAgain.c_str());
  }
  const char* const counted = files.hasText ? files.textName.c_str() : files.twinName.c_str();
  const TopicRange range = TestSettings.range[topic];
  const int first = range.first + 1, last = range.last + 1;
  if (TestSettings.order == OrderRandom) {
    if (last < 1) problems.Add(cp866<"  тема %d: случайных вопросов %d">, number, last);
    else if (last > files.count)
      problems.Add(cp866<"  тема %d: случайных вопросов %d, а в %s их %d">, number, last, counted, files.count);
  } else if (TestSettings.order == OrderSequential) {
    if (first < 1) problems.Add(cp866<"  тема %d: первый вопрос %d">, number, first);
    if (first > last) problems.Add(cp866<"  тема %d: первый вопрос %d после последнего %d">, number, first, last);
    if (last > files.count)
      problems.Add(cp866<"  тема %d: последний вопрос %d, а в %s вопросов %d">, number, last, counted, files.count);
  }
}

void FindSettingsProblems(Lines& problems) {
  if (OrderText(TestSettings.order) == nullptr)
    problems.Add(cp866<"  порядок вопросов %d тесту неизвестен">, TestSettings.order);
  if (ModeText(TestSettings.mode) == nullptr) problems.Add(cp866<"  режим %d тесту неизвестен">, TestSettings.mode);
  if (TestSettings.duration <= 0) problems.Add(cp866<"  время теста %d мин.">, TestSettings.duration);
  bool anySelected = false;
  for (const std::int16_t selected : TestSettings.selected) anySelected = anySelected || selected != 0;
  if (!anySelected) problems.Add("%s", cp866<"  ни одна тема не отмечена">);
}

void Refuse(const CheckOutput& output, const std::string& what, int error) {
  WriteText(output.errors, "testsetup: " + what + ": " + Reason(error) + "\n", output.codeset);
}

}  // namespace

int CheckCourse(const CheckOutput& output) {
  std::error_code error;
  std::filesystem::directory_iterator directory(".", error);
  if (error) {
    Refuse(output, cp866<"каталог курса не читается">, error.value());
    return 2;
  }
  const std::string settingsName = FindDosFileName("test.ini");
  std::FILE* settingsFile = OpenInputFile(settingsName.c_str());
  const bool hasSettings = settingsFile != nullptr;
  if (!hasSettings && errno != ENOENT) {
    Refuse(output, settingsName + cp866<": не удалось открыть">, errno);
    return 2;
  }
  if (hasSettings) std::fclose(settingsFile);
  ResetTestSettings();
  SettingsFileReading reading;
  if (hasSettings) LoadSettings(reading);
  const bool defaults = !hasSettings || !reading.settingsLine;

  Lines topics, settings, problems;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const TopicFiles files = InspectTopic(topic);
    if (files.hasText || files.hasTwin) DescribeTopic(topics, topic, files);
    if (TestSettings.selected[topic] != 0) FindTopicProblems(problems, topic, files);
  }
  if (hasSettings && !reading.settingsLine) {
    settings.Add("%s", cp866<"  строки установок $порядок$режим$время нет: тест возьмёт установки по умолчанию">);
    problems.Add(cp866<"  в %s нет строки установок $порядок$режим$время">, settingsName.c_str());
  }
  DescribeSettings(settings, defaults);
  DescribePassedOver(settings, reading);
  FindSettingsProblems(problems);

  std::string report = cp866<"Темы курса:\n">;
  report += topics.count > 0 ? topics.text : std::string(cp866<"  ни одного файла вопросов\n">);
  if (hasSettings) report += std::string(cp866<"Установки в ">) + settingsName + ":\n";
  else report += cp866<"Установки: test.ini нет, останутся установки по умолчанию, ни одна тема не отмечена:\n">;
  report += settings.text;
  if (problems.count == 0) {
    report += cp866<"Курс готов к тесту.\n">;
  } else {
    report += cp866<"Помешает тесту:\n">;
    report += problems.text;
    char summary[80];
    std::snprintf(summary, sizeof summary, cp866<"Курс не готов к тесту: помех %d.\n">, problems.count);
    report += summary;
  }
  // The folder's name is shown in UTF-8, which keeps every byte of it visible.
  WriteUtf8Text(output.report, Cp866TextToUtf8(cp866<"Папка курса: ">) + CurrentFolderName() + "\n", output.codeset);
  WriteText(output.report, report, output.codeset);
  std::fflush(output.report);
  return problems.count == 0 ? 0 : 1;
}

}  // namespace setup
