#pragma once
// Question files in every character set a teacher's editor may save them in, made with the C
// library's iconv from the sample course and from generated Russian text, for the tests of the
// recogniser, of the conversion and of the programs that use them. The corpora are made once a
// build, with the answers uchardet and enca give on them, and read from the build folder.

#include <optional>
#include <string>
#include <vector>

#include "common/text/charset.h"

namespace corpus {

// text converted by iconv from the set named from to the set named to; throws when iconv cannot
// convert it (a character the target lacks, unless to ends in //TRANSLIT).
std::string Iconv(const std::string& text, const char* to, const char* from);

// The name iconv knows a set by.
const char* IconvName(common::Charset charset);

inline constexpr common::Charset AllCharsets[] = {
    common::Charset::Cp866,   common::Charset::Utf8,    common::Charset::Windows1251, common::Charset::Koi8r,
    common::Charset::Utf16Le, common::Charset::Utf16Be, common::Charset::Iso88595,    common::Charset::MacCyrillic};

struct CorpusFile {
  std::string what;  // "1.txt of the sample course in KOI8-R"
  std::string bytes;
  common::Charset charset;  // the set it was written in
  // What uchardet and enca take it for, where they are installed and name a set of the table.
  std::optional<common::Charset> uchardet = std::nullopt, enca = std::nullopt;
};

// Every text in every set: the six files of the sample course, a one-question file, a long file,
// one with « » — and … (written with iconv's nearest characters where the set lacks them), one
// with a byte-order mark (UTF-8 alone has one) and one with bytes the set does not have.
const std::vector<CorpusFile>& CharsetCorpus();

// Question files of real Russian text in every set: sentences of the Russian gettext catalogues
// and manual pages Debian installs (where they are installed) and generated ones, in files of
// 1, 5, 50 and 500 questions, plain, all capitals, typed with Caps Lock, mostly Latin terms, with
// tables, with ё and with typographic quotes and dashes. Sets that lack a character get iconv's
// nearest.
const std::vector<CorpusFile>& RussianTextCorpus();

// Question files in languages of a Latin script, which no set reads as Russian: sentences of the
// French, German, Spanish, Polish and Czech gettext catalogues Debian installs, in files of 1, 5,
// 50 and 500 questions, in ISO-8859-1 and Windows-1252, or Windows-1250. Their charset is Cp866,
// the bytes as they are, which is how a file no set reads is taken.
const std::vector<CorpusFile>& ForeignTextCorpus();

// The question files of the sample course as they are, in code page 866: name and bytes.
std::vector<std::pair<std::string, std::string>> SampleCourse();

// A corpus as it is written to the build folder and read back.
void WriteCorpus(const std::vector<CorpusFile>& files, const std::string& path);
std::vector<CorpusFile> ReadCorpus(const std::string& path);

}  // namespace corpus
