// The manual pages, English and Russian, held to the programs: each page of testencode names every
// --from= name of the table of character sets, and each page lists in its exit status section
// every status its program ends with, as the program gives it and as Windows shows an interrupted
// one.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_directory.h"
#include "textui/console/guarded_run.h"

namespace {

const char* const Languages[] = {"", "ru/"};

// The page's source with roff's minus signs as the hyphens a reader sees.
std::string PageText(const std::string& program, const std::string& language) {
  const std::string path = std::string(MAN_DIR) + "/" + language + program + ".1";
  std::ifstream file(path);
  EXPECT_TRUE(file) << "no page " << path;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  std::string text = bytes.str();
  for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.replace(at, 2, "-");
  return text;
}

bool IsNamePart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Whether name stands in text as a word of its own, not as a part of a longer name.
bool HoldsWord(const std::string& text, const std::string& name) {
  for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; ++at) {
    const bool startsWord = at == 0 || !IsNamePart(text[at - 1]);
    const std::size_t end = at + name.size();
    if (startsWord && (end == text.size() || !IsNamePart(text[end]))) return true;
  }
  return false;
}

// The first word of each entry (.TP, then .B or .BR) of the section whose heading is one of
// headings (quoted or not), through its subsections, with the rest of the entry's line.
std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string& text,
                                                                const std::vector<std::string>& headings) {
  std::istringstream lines(text);
  std::vector<std::pair<std::string, std::string>> entries;
  bool inSection = false;
  bool afterTp = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH ", 0) == 0) {
      std::string heading = line.substr(4);
      if (heading.size() > 1 && heading.front() == '"' && heading.back() == '"')
        heading = heading.substr(1, heading.size() - 2);
      inSection = false;
      for (const std::string& wanted : headings) inSection = inSection || heading == wanted;
      continue;
    }
    if (!inSection) continue;
    if (afterTp && (line.rfind(".B ", 0) == 0 || line.rfind(".BR ", 0) == 0)) {
      std::istringstream words(line.substr(line.find(' ') + 1));
      std::string first;
      words >> first;
      std::string rest;
      std::getline(words, rest);
      entries.emplace_back(first, rest);
    }
    afterTp = line.rfind(".TP", 0) == 0;
  }
  return entries;
}

std::set<std::string> ExitStatusesListed(const std::string& text) {
  std::set<std::string> statuses;
  for (const auto& [status, rest] : SectionEntries(text, {"EXIT STATUS", "КОД ЗАВЕРШЕНИЯ"})) statuses.insert(status);
  return statuses;
}

// The status the program ends with, run in folder.
int StatusOf(const char* program, const std::vector<std::string>& arguments, const std::string& folder) {
  return test_support::RunIn(folder, program, arguments).status;
}

// The status Windows gives a console program ended by Ctrl+C, Ctrl+Break or its window closed,
// as cmd's %ERRORLEVEL% shows it (signed) and as it is written unsigned.
constexpr std::uint32_t InterruptedOnWindows = 0xC000013A;

void ExpectTheInterruptedStatusOfWindows(const std::string& text) {
  const std::string shown = std::to_string(static_cast<std::int32_t>(InterruptedOnWindows));
  bool found = false;
  for (const auto& [status, rest] : SectionEntries(text, {"EXIT STATUS", "КОД ЗАВЕРШЕНИЯ"}))
    if (status == shown) {
      found = true;
      EXPECT_NE(rest.find("0xC000013A"), std::string::npos) << rest;
      EXPECT_NE(rest.find(std::to_string(InterruptedOnWindows)), std::string::npos) << rest;
    }
  EXPECT_TRUE(found) << "the exit status section has no entry " << shown;
}

// Both pages of the program list each of its statuses, and the one Windows gives it when interrupted.
template <std::size_t Count>
void ExpectEveryStatusListed(const std::string& program, const int (&statuses)[Count]) {
  for (const char* language : Languages) {
    const std::string text = PageText(program, language);
    const std::set<std::string> listed = ExitStatusesListed(text);
    for (const int status : statuses)
      EXPECT_TRUE(listed.count(std::to_string(status))) << language << program << ".1 lacks status " << status;
    ExpectTheInterruptedStatusOfWindows(text);
  }
}

TEST(TestencodePages, NameEveryFromNameOfTheCharacterSetTable) {
  for (const char* language : Languages) {
    const std::string text = PageText("testencode", language);
    EXPECT_TRUE(HoldsWord(text, "auto")) << language << "testencode.1 lacks auto";
    for (const common::CharsetRow& row : common::CharsetTable())
      for (const char* const* name = row.optionNames; *name != nullptr; ++name)
        EXPECT_TRUE(HoldsWord(text, *name)) << language << "testencode.1 lacks " << *name;
  }
}

TEST(TestencodePages, ListEveryExitStatusTheProgramGives) {
  test_support::ScratchDirectory empty;
  test_support::ScratchDirectory course;
  course.Write("1.txt", "$ Вопрос\r\n&\r\n");
  const int statuses[] = {StatusOf(TESTENCODE_PATH, {}, course.Path()), StatusOf(TESTENCODE_PATH, {}, empty.Path()),
                          StatusOf(TESTENCODE_PATH, {"--no-such-option"}, empty.Path())};
  EXPECT_EQ(statuses[0], 0);
  EXPECT_EQ(statuses[1], 1);
  EXPECT_EQ(statuses[2], 2);
  ExpectEveryStatusListed("testencode", statuses);
}

TEST(TestsetupPages, ListEveryExitStatusTheProgramGives) {
  test_support::ScratchDirectory empty;
  const int statuses[] = {StatusOf(TESTSETUP_PATH, {"--help"}, empty.Path()),
                          StatusOf(TESTSETUP_PATH, {"--check"}, empty.Path()),
                          StatusOf(TESTSETUP_PATH, {"--no-such-option"}, empty.Path()),
                          console::RefusedStatus,
                          console::ProgramFailedStatus,
                          console::DeviceLostStatus};
  ExpectEveryStatusListed("testsetup", statuses);
}

}  // namespace
