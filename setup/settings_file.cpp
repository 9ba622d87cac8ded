#include "setup/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files/dos_file_name.h"
#include "common/files/dos_text_file.h"
#include "common/files/file_identity.h"
#include "common/files/file_replacement.h"
#include "common/int16.h"
#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "setup/record/test_settings.h"
#include "textui/kit/message_box.h"

namespace setup {

using namespace common;
using namespace kit;

namespace {

constexpr const char* SettingsFileName = "test.ini";
constexpr int LineLimit = 80;  // bytes of a line read, its terminating zero included

// How many of the three settings the line gave.
int ReadSettingsLine(const char* line) {
  std::int16_t* const fields[] = {&TestSettings.order, &TestSettings.mode, &TestSettings.duration};
  return ScanInt16(line, "$%d$%d$%d", fields);
}

// False when the line is passed over; what it named is then in passedOver.
bool ReadTopicLine(const char* line, SettingsFileReading::PassedOver& passedOver) {
  std::int16_t topic = 0, first = 0, last = 0;
  std::int16_t* const fields[] = {&topic, &first, &last};
  const bool numbers = ScanInt16(line, "%d %d %d", fields) == 3;
  passedOver.topic = topic;
  passedOver.outsideCatalogue = numbers;
  if (!numbers || topic < 0 || topic >= TopicCount) return false;
  TestSettings.range[topic] = TopicRange{first, last};
  TestSettings.selected[topic] = 1;
  return true;
}

std::string SettingsText() {
  std::string text;
  char line[64];
  for (int topic = 0; topic < TopicCount; ++topic) {
    if (TestSettings.selected[topic] != 1) continue;
    std::snprintf(line, sizeof line, "%d %d %d\n", topic, TestSettings.range[topic].first,
                  TestSettings.range[topic].last);
    text += line;
  }
  std::snprintf(line, sizeof line, "$%d$%d$%d\n&&&&&&&&&&", TestSettings.order, TestSettings.mode,
                TestSettings.duration);
  return text + line;
}

// The question files, which the settings file may not be, nor lead to, whatever name or link
// reaches them: a save would overwrite the teacher's questions.
bool IsAQuestionFile(const std::string& name) {
  std::vector<std::string> questionFiles;
  for (int topic = 0; topic < TopicCount; ++topic)
    questionFiles.push_back(FindDosFileName(std::string(TopicCatalogue.stems[topic]) + ".txt"));
  return FindFileAt(IdentifyFiles(questionFiles), name) != nullptr;
}

bool ReplaceSettingsFile(const std::string& name, const std::string& text) {
  if (IsAQuestionFile(name)) return false;
  FileReplacement replacement;
  // A folder that takes no temporary file, or no rename over a colleague's file, may still hold a
  // test.ini the teacher may write: that one is written in place, as a plain rewrite of the file
  // would.
  if (!BeginFileReplacement(replacement, name) &&
      ((errno != EACCES && errno != EPERM) || !BeginFileOverwrite(replacement, name)))
    return false;
  if (!WriteDosText(replacement.stream, text)) {
    AbandonFileReplacement(replacement);
    return false;
  }
  return FinishFileReplacement(replacement);
}

// A test.ini that may only be read: by its mode, which even root keeps to, or by its disk.
bool OnlyForReading(const std::string& name, int error) {
  if (error != EACCES && error != EPERM && error != EROFS) return false;
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(name, failed);
  if (failed || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return error == EROFS ||
         (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

// A quota or a file-size limit leaves the teacher the same remedy as a full disk: room for the file.
bool NoRoom(int error) {
#ifdef EDQUOT
  if (error == EDQUOT) return true;
#endif
  return error == ENOSPC || error == EFBIG;
}

// What the box of a failed save says: why, as far as the error that stopped it tells.
std::string SaveFailureText(const std::string& name, int error) {
  const char* format = cp866<"Установки не сохранены: не удалось записать %s.">;
  if (OnlyForReading(name, error)) format = cp866<"Установки не сохранены: %s только для чтения.">;
  else if (NoRoom(error)) format = cp866<"Установки не сохранены: диск заполнен.">;
  char text[80];
  std::snprintf(text, sizeof text, format, name.c_str());
  return text;
}

}  // namespace

std::int16_t LoadSettings() {
  SettingsFileReading reading;
  return LoadSettings(reading);
}

std::int16_t LoadSettings(SettingsFileReading& reading) {
  reading = SettingsFileReading{};
  DosTextReader reader;
  if (!OpenDosTextReader(reader, FindDosFileName(SettingsFileName).c_str())) return 0;
  char line[LineLimit];
  // A line longer than a read comes in pieces, each read as a line of its own under the number of
  // the line it belongs to.
  for (int number = 1; ReadDosLine(reader, line, LineLimit) && line[0] != '&';
       number += std::strchr(line, '\n') != nullptr ? 1 : 0) {
    SettingsFileReading::PassedOver passedOver{number, 0, false};
    if (line[0] == '$') {
      if (ReadSettingsLine(line) > 0) reading.settingsLine = true;
      else reading.passedOver.push_back(passedOver);
    } else if (!ReadTopicLine(line, passedOver)) {
      reading.passedOver.push_back(passedOver);
    }
  }
  CloseDosTextReader(reader);
  return 0;
}

std::int16_t SaveSettings() {
  // A TEST.INI brought from a DOS disk is saved back under its own name, so there is never a
  // second settings file beside it.
  const std::string name = FindDosFileName(SettingsFileName);
  if (ReplaceSettingsFile(name, SettingsText())) {
    MessageBox(cp866<"Установки сохранены.">, 0);
    return 0;
  }
  MessageBox(SaveFailureText(name, errno).c_str(), 1);
  return -1;
}

}  // namespace setup
