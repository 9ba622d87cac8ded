#include "setup/course_check.h"

#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/files/dos_file_name.h"
#include "common/files/encoded_twin.h"
#include "common/files/input_file.h"
#include "common/files/output_stream.h"
#include "common/files/regular_file.h"
#include "common/files/whole_file.h"
#include "common/text/charset_conversion.h"
#include "common/text/charset_recogniser.h"
#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/question_count.h"
#include "setup/record/test_settings.h"
#include "setup/settings_file.h"

namespace setup {

using namespace common;

namespace {

enum class TwinState { Missing, Unreadable, UpToDate, Converted, OutOfDate };

struct TopicFiles {
  std::string textName, twinName;  // as the encoder names them
  bool hasText = false, hasTwin = false;
  int readError = 0;  // errno of a question file that is there but cannot be read
  std::int16_t count = -1;
  Charset charset = Charset::Cp866;
  TwinState twin = TwinState::Missing;
};

bool Exists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(name, error);
}

// The whole file, or false with errno set.
bool ReadFileNamed(const std::string& name, std::string& bytes) {
  std::FILE* input = OpenInputFile(name.c_str());
  if (input == nullptr) return false;
  const bool complete = ReadWholeFile(input, bytes);
  const int error = errno;
  std::fclose(input);
  errno = error;
  return complete;
}

TopicFiles InspectTopic(int topic) {
  TopicFiles files;
  const std::string stem = TopicCatalogue.stems[topic];
  files.textName = FindDosFileName(stem + ".txt");
  files.hasText = Exists(files.textName);
  files.twinName = files.hasText ? EncodedTwinName(files.textName) : FindDosFileName(stem + ".tst");
  files.hasTwin = Exists(files.twinName);
  if (!files.hasText) return files;
  std::string text;
  if (!ReadFileNamed(files.textName, text)) {
    files.readError = errno;
    return files;
  }
  files.count = CountQuestionsIn(text);
  files.charset = RecogniseCharset(text);
  std::string twin;
  if (!files.hasTwin) return files;
  if (!ReadFileNamed(files.twinName, twin)) {
    files.twin = TwinState::Unreadable;
    return files;
  }
  DecodeTwinBytes(twin.data(), twin.size());
  if (twin == text) {
    files.twin = TwinState::UpToDate;
  } else if (files.charset != Charset::Cp866) {
    const Cp866Text converted = ConvertToCp866(text, files.charset);
    files.twin = converted.complete && converted.bytes == twin ? TwinState::Converted : TwinState::OutOfDate;
  } else {
    files.twin = TwinState::OutOfDate;
  }
  return files;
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
  if (!files.hasText) {
    lines.Add(cp866<"  тема %d: %s есть, а %s нет">, number, files.twinName.c_str(), files.textName.c_str());
  } else if (files.readError != 0) {
    lines.Add(cp866<"  тема %d: %s не читается: %s">, number, files.textName.c_str(), FailureReason(files.readError));
  } else {
    lines.Add(cp866<"  тема %d: %s, вопросов %d, %s; %s %s">, number, files.textName.c_str(), files.count,
              CharsetName(files.charset), files.twinName.c_str(), TwinText(files.twin));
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

void DescribeSettings(Lines& lines) {
  const char* order = OrderText(TestSettings.order);
  const char* mode = ModeText(TestSettings.mode);
  if (order != nullptr) lines.Add(cp866<"  порядок вопросов: %s">, order);
  else lines.Add(cp866<"  порядок вопросов: %d (неизвестный)">, TestSettings.order);
  if (mode != nullptr) lines.Add(cp866<"  режим: %s">, mode);
  else lines.Add(cp866<"  режим: %d (неизвестный)">, TestSettings.mode);
  lines.Add(cp866<"  время: %d мин.">, TestSettings.duration);
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (TestSettings.selected[topic] == 0) continue;
    const TopicRange range = TestSettings.range[topic];
    if (TestSettings.order == OrderRandom)
      lines.Add(cp866<"  тема %d: случайных вопросов %d">, topic + 1, range.last + 1);
    else lines.Add(cp866<"  тема %d: вопросы с %d по %d">, topic + 1, range.first + 1, range.last + 1);
  }
}

// What will go wrong in the test with one marked topic.
void FindTopicProblems(Lines& problems, int topic, const TopicFiles& files) {
  const int number = topic + 1;
  const char* encodeAgain = files.charset == Charset::Cp866 ? "testencode" : "testencode --from=auto";
  if (!files.hasText) {
    problems.Add(cp866<"  тема %d: нет %s">, number, files.textName.c_str());
    return;
  }
  if (files.readError != 0) {
    problems.Add(cp866<"  тема %d: %s не читается">, number, files.textName.c_str());
    return;
  }
  if (files.twin == TwinState::Missing)
    problems.Add(cp866<"  тема %d: нет %s; закодируйте: %s">, number, files.twinName.c_str(), encodeAgain);
  else if (files.twin == TwinState::Unreadable)
    problems.Add(cp866<"  тема %d: %s не читается">, number, files.twinName.c_str());
  else if (files.twin == TwinState::OutOfDate)
    problems.Add(cp866<"  тема %d: %s устарел, %s изменён после кодирования; закодируйте: %s">, number,
                 files.twinName.c_str(), files.textName.c_str(), encodeAgain);
  else if (files.twin == TwinState::UpToDate && files.charset != Charset::Cp866)
    problems.Add(cp866<"  тема %d: %s похож на %s, а не на кодовую страницу 866; тест покажет его неверно. "
                       "Перекодируйте: testencode --from=auto">,
                 number, files.textName.c_str(), CharsetName(files.charset));
  const TopicRange range = TestSettings.range[topic];
  const int first = range.first + 1, last = range.last + 1;
  if (TestSettings.order == OrderRandom) {
    if (last < 1) problems.Add(cp866<"  тема %d: случайных вопросов %d">, number, last);
    else if (last > files.count)
      problems.Add(cp866<"  тема %d: случайных вопросов %d, а в %s их %d">, number, last, files.textName.c_str(),
                   files.count);
  } else if (TestSettings.order == OrderSequential) {
    if (first < 1) problems.Add(cp866<"  тема %d: первый вопрос %d">, number, first);
    if (first > last) problems.Add(cp866<"  тема %d: первый вопрос %d после последнего %d">, number, first, last);
    if (last > files.count)
      problems.Add(cp866<"  тема %d: последний вопрос %d, а в %s вопросов %d">, number, last, files.textName.c_str(),
                   files.count);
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
  WriteText(output.errors, "testsetup: " + what + ": " + FailureReason(error) + "\n", output.codeset);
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
  if (settingsFile == nullptr) {
    Refuse(output, settingsName + cp866<": не удалось открыть">, errno);
    return 2;
  }
  std::fclose(settingsFile);
  ResetTestSettings();
  LoadSettings();

  Lines topics, settings, problems;
  for (int topic = 0; topic < TopicCount; ++topic) {
    const TopicFiles files = InspectTopic(topic);
    if (files.hasText || files.hasTwin) DescribeTopic(topics, topic, files);
    if (TestSettings.selected[topic] != 0) FindTopicProblems(problems, topic, files);
  }
  DescribeSettings(settings);
  FindSettingsProblems(problems);

  std::string report = cp866<"Темы курса:\n">;
  report += topics.count > 0 ? topics.text : std::string(cp866<"  ни одного файла вопросов\n">);
  report += std::string(cp866<"Установки в ">) + settingsName + ":\n" + settings.text;
  if (problems.count == 0) {
    report += cp866<"Курс готов к тесту.\n">;
  } else {
    report += cp866<"Помешает тесту:\n">;
    report += problems.text;
    char summary[80];
    std::snprintf(summary, sizeof summary, cp866<"Курс не готов к тесту: помех %d.\n">, problems.count);
    report += summary;
  }
  WriteText(output.report, report, output.codeset);
  std::fflush(output.report);
  return problems.count == 0 ? 0 : 1;
}

}  // namespace setup
