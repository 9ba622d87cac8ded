// Writes the corpora of question files into a folder of the build, with what uchardet and enca
// (where they are installed) take each file for: asked once for all the files of a corpus, not
// by every test that reads them.
//   write_charset_corpus FOLDER

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/common/text/charset_corpus_texts.h"

#ifdef HAVE_UCHARDET
#include <uchardet/uchardet.h>
#endif

using common::Charset;

namespace {

// The set uchardet or enca names, plain ASCII counted as code page 866; nothing for a name of no
// set of the table. enca's UCS-2 is taken for whichever UTF-16 the file is.
std::optional<Charset> NamedSet(const std::string& name, Charset truth) {
  const bool utf16 = truth == Charset::Utf16Le || truth == Charset::Utf16Be;
  const std::map<std::string, Charset> names = {{"UTF-8", Charset::Utf8},
                                                {"WINDOWS-1251", Charset::Windows1251},
                                                {"CP1251", Charset::Windows1251},
                                                {"KOI8-R", Charset::Koi8r},
                                                {"IBM866", Charset::Cp866},
                                                {"ASCII", Charset::Cp866},
                                                {"UTF-16LE", Charset::Utf16Le},
                                                {"UTF-16BE", Charset::Utf16Be},
                                                {"ISO-8859-5", Charset::Iso88595},
                                                {"MAC-CYRILLIC", Charset::MacCyrillic},
                                                {"X-MAC-CYRILLIC", Charset::MacCyrillic},
                                                {"MACCYR", Charset::MacCyrillic},
                                                {"MACCYRILLIC", Charset::MacCyrillic},
                                                {"UCS-2", utf16 ? truth : Charset::Utf16Le}};
  const auto known = names.find(name);
  return known == names.end() ? std::nullopt : std::optional<Charset>(known->second);
}

#ifdef HAVE_UCHARDET
std::optional<Charset> UchardetAnswer(const corpus::CorpusFile& file) {
  uchardet_t detector = uchardet_new();
  uchardet_handle_data(detector, file.bytes.data(), file.bytes.size());
  uchardet_data_end(detector);
  const std::string name = uchardet_get_charset(detector);
  uchardet_delete(detector);
  return NamedSet(name, file.charset);
}
#endif

// enca's answers for Russian, where enca is installed, in one run over scratch copies of the
// files: a line "PATH: NAME" for each.
void AddEncaAnswers(std::vector<corpus::CorpusFile>& files, const std::filesystem::path& scratch) {
  if (std::system("enca --version >/dev/null 2>&1") != 0) return;
  std::filesystem::create_directories(scratch);
  std::string command = "cd '" + scratch.string() + "' && enca -L russian -i";
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::ofstream(scratch / std::to_string(i), std::ios::binary) << files[i].bytes;
    command += " " + std::to_string(i);
  }
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return;
  char line[256];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t colon = text.find(": ");
    if (colon == std::string::npos) continue;
    const std::size_t i = std::stoul(text.substr(0, colon));
    if (i < files.size()) files[i].enca = NamedSet(text.substr(colon + 2), files[i].charset);
  }
  ::pclose(pipe);
  std::filesystem::remove_all(scratch);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_charset_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    std::vector<corpus::CorpusFile> (*make)();
  } corpora[] = {{"charset", corpus::MakeCharsetCorpus},
                 {"russian", corpus::MakeRussianTextCorpus},
                 {"foreign", corpus::MakeForeignTextCorpus}};
  for (const auto& corpus : corpora) {
    std::vector<corpus::CorpusFile> files = corpus.make();
#ifdef HAVE_UCHARDET
    for (corpus::CorpusFile& file : files) file.uchardet = UchardetAnswer(file);
#endif
    AddEncaAnswers(files, folder / (std::string(corpus.name) + ".enca"));
    // Whole or not at all, so that a build cut short leaves no half corpus behind.
    const std::filesystem::path path = folder / (std::string(corpus.name) + ".corpus");
    corpus::WriteCorpus(files, path.string() + ".new");
    std::filesystem::rename(path.string() + ".new", path);
  }
  return 0;
}
