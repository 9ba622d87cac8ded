#include "tests/common/text/charset_corpus.h"

#include <iconv.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace corpus {

using common::Charset;

std::string Iconv(const std::string& text, const char* to, const char* from) {
  const iconv_t conversion = ::iconv_open(to, from);
  if (conversion == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv_open ") + from + " " + to);
  std::string in = text;
  std::string out(text.size() * 4 + 16, '\0');
  char* inPosition = in.data();
  std::size_t inLeft = in.size();
  char* outPosition = out.data();
  std::size_t outLeft = out.size();
  const bool complete = ::iconv(conversion, &inPosition, &inLeft, &outPosition, &outLeft) !=
                        static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  if (!complete) throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  out.resize(static_cast<std::size_t>(outPosition - out.data()));
  return out;
}

const char* IconvName(Charset charset) {
  switch (charset) {
    case Charset::Utf8:
      return "UTF-8";
    case Charset::Windows1251:
      return "CP1251";
    case Charset::Koi8r:
      return "KOI8-R";
    case Charset::Utf16Le:
      return "UTF-16LE";
    case Charset::Utf16Be:
      return "UTF-16BE";
    case Charset::Iso88595:
      return "ISO-8859-5";
    case Charset::MacCyrillic:
      return "MAC-CYRILLIC";
    case Charset::Cp866:
      break;
  }
  return "CP866";
}

std::vector<std::pair<std::string, std::string>> SampleCourse() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR "/course")) {
    if (entry.path().extension() != ".txt") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.emplace_back(entry.path().filename().string(),
                       std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

const char* const Words[] = {
    "клетка",       "мембрана",    "потенциал", "действия",   "возбуждение", "торможение", "нейрон",     "синапс",
    "медиатор",     "рецептор",    "гормон",    "железа",     "кровь",       "плазма",     "эритроцит",  "лейкоцит",
    "тромбоцит",    "гемоглобин",  "сердце",    "сосуд",      "давление",    "дыхание",    "лёгкие",     "объём",
    "желудок",      "кишечник",    "почка",     "фильтрация", "мышца",       "сокращение", "рефлекс",    "центр",
    "регуляция",    "обмен",       "веществ",   "энергии",    "температура", "анализатор", "зрение",     "слух",
    "память",       "сон",         "ионы",      "натрия",     "калия",       "кальция",    "хлора",      "через",
    "при",          "после",       "во",        "время",      "является",    "вызывает",   "снижает",    "повышает",
    "усиливает",    "ослабляет",   "основной",  "важный",     "быстрый",     "медленный",  "щитовидной", "эндокринной",
    "вегетативной", "центральной", "нервной",   "системы",    "юный",        "съёмка",     "цепь",
};

// Russian sentences of the course's kind: questions "$N. ...:" with four answers " 1) ...".
std::string GeneratedQuestions(int questions, std::mt19937& random) {
  const auto word = [&] { return std::string(Words[random() % std::size(Words)]); };
  const auto phrase = [&](int words) {
    std::string text = word();
    for (int i = 1; i < words; ++i) text += " " + word();
    return text;
  };
  std::string text;
  for (int q = 1; q <= questions; ++q) {
    std::string question = phrase(4 + static_cast<int>(random() % 8));
    // The first letter a capital, as a sentence has it.
    const std::string capitals = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", smalls = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    if (const std::size_t at = smalls.find(question.substr(0, 2)); at != std::string::npos && at % 2 == 0)
      question.replace(0, 2, capitals.substr(at, 2));
    text += "$" + std::to_string(q) + ". " + question + ":\r\n";
    for (int a = 1; a <= 4; ++a)
      text += " " + std::to_string(a) + ") " + phrase(2 + static_cast<int>(random() % 5)) + "\r\n";
  }
  return text + "&\r\n";
}

struct Text {
  std::string what;
  std::string utf8;
};

std::vector<Text> Texts() {
  std::vector<Text> texts;
  for (const auto& [name, bytes] : SampleCourse())
    texts.push_back({name + " of the sample course", Iconv(bytes, "UTF-8", "CP866")});
  std::mt19937 random(866);
  texts.push_back({"a one-question file", GeneratedQuestions(1, random)});
  texts.push_back({"a long file", GeneratedQuestions(3000, random)});
  texts.push_back({"a file with « » — and …",
                   "$1. Термин «гомеостаз» — это постоянство внутренней среды…\r\n 1) «да»\r\n 2) „нет“\r\n&\r\n" +
                       GeneratedQuestions(3, random)});
  return texts;
}

// Bytes the set does not have, or that are out of place in it, put among the text.
std::string WithBadBytes(std::string bytes, Charset charset) {
  const std::string bad = charset == Charset::Utf8 ? "\xFF" : charset == Charset::Windows1251 ? "\x98" : "\xFF";
  for (std::size_t at : {bytes.size() / 3, bytes.size() / 2}) bytes.insert(at, bad);
  return bytes;
}

}  // namespace

std::vector<CorpusFile> CharsetCorpus() {
  std::vector<CorpusFile> files;
  for (const Text& text : Texts()) {
    for (const Charset charset : RecognisedCharsets) {
      const std::string target = std::string(IconvName(charset)) + "//TRANSLIT";
      const std::string bytes = Iconv(text.utf8, target.c_str(), "UTF-8");
      const std::string in = std::string(" in ") + IconvName(charset);
      files.push_back({text.what + in, bytes, charset});
      if (text.what.rfind("1.txt", 0) == 0)
        files.push_back({"a file with bad bytes" + in, WithBadBytes(bytes, charset), charset});
    }
    if (text.what.rfind("1.txt", 0) == 0 || text.what == "a one-question file")
      files.push_back({text.what + " in UTF-8 with a byte-order mark",
                       std::string(common::Utf8ByteOrderMark) + text.utf8, Charset::Utf8});
  }
  return files;
}

}  // namespace corpus
