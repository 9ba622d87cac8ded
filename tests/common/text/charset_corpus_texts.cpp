/*
 * Composes question files for the charset tests and saves and restores them as corpora. Text is
 * put together in UTF-8 first, from the sample course, from random words or from sentences of
 * installed catalogues and manual pages, and Iconv then turns it into each target set. The three
 * Make functions pair the bytes with the charset expected for them and leave the uchardet and enca
 * answers empty. Their random generators have fixed seeds and go by reference through the helpers,
 * so an added or reordered draw changes every text made after it.
 */
#include "tests/common/text/charset_corpus_texts.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>

#include "common/text/cp866.h"

namespace corpus {

using common::Charset;

std::string Iconv(const std::string& text, const char* to, const char* from) {
  const iconv_t conversion = ::iconv_open(to, from);
  if (conversion == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("iconv_open ") + from + " " + to);
  std::string in = text;
  // Four bytes out for each byte in, and 16 to spare: a box-drawing byte of CP866, for one, takes
  // three in UTF-8. Should the room still run out, iconv returns -1 and the text is refused, not
  // cut short.
  std::string out(text.size() * 4 + 16, '\0');
  char* inPosition = in.data();
  std::size_t inLeft = in.size();
  char* outPosition = out.data();
  std::size_t outLeft = out.size();
  // A result other than -1 counts the characters converted irreversibly, so a character that
  // //TRANSLIT replaced is still a success. The descriptor is closed before the result is acted
  // on, so the throw below does not leak it.
  const bool complete = ::iconv(conversion, &inPosition, &inLeft, &outPosition, &outLeft) !=
                        static_cast<std::size_t>(-1);
  ::iconv_close(conversion);
  if (!complete) throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
  out.resize(static_cast<std::size_t>(outPosition - out.data()));
  return out;
}

// UTF-16 is named with its byte order, because plain "UTF-16" lets iconv put a byte-order mark in
// front. The switch has no default, so a compiler can warn when a Charset is added without a name
// here.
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
  // A folder is listed in no guaranteed order; sorting by name gives the corpus the same order
  // everywhere.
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
  // Plain % on the generator's output, and no standard distribution: the standard fixes the
  // sequence of mt19937 but not what a distribution makes of it, so the texts would differ between
  // libraries.
  const auto word = [&] { return std::string(Words[random() % std::size(Words)]); };
  const auto phrase = [&](int words) {
    std::string text = word();
    for (int i = 1; i < words; ++i) text += " " + word();
    return text;
  };
  std::string text;
  for (int q = 1; q <= questions; ++q) {
    // 4 to 11 words for a question; the answers below take 2 to 6.
    std::string question = phrase(4 + static_cast<int>(random() % 8));
    // The first letter a capital, as a sentence has it.
    const std::string capitals = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ", smalls = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    // Every letter in both strings takes two bytes, so a letter and its capital stand at the same
    // byte offset: "клетка" starts with к, found at 22, and the two bytes at 22 in capitals are К.
    // An even offset means that the match starts on a whole letter.
    if (const std::size_t at = smalls.find(question.substr(0, 2)); at != std::string::npos && at % 2 == 0)
      question.replace(0, 2, capitals.substr(at, 2));
    text += "$" + std::to_string(q) + ". " + question + ":\r\n";
    for (int a = 1; a <= 4; ++a)
      text += " " + std::to_string(a) + ") " + phrase(2 + static_cast<int>(random() % 5)) + "\r\n";
  }
  return text + "&\r\n";
}

// A text before its conversion. The wording of what matters beyond messages: MakeCharsetCorpus
// compares it to choose the texts that get extra variants.
struct Text {
  std::string what;
  std::string utf8;
};

std::vector<Text> Texts() {
  std::vector<Text> texts;
  for (const auto& [name, bytes] : SampleCourse())
    texts.push_back({name + " of the sample course", Iconv(bytes, "UTF-8", "CP866")});
  // One generator serves the three texts below, so their order decides what each holds.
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
  // Both places are worked out from the length before the first insertion: in 300 bytes they are
  // 100 and 150. In UTF-8 the stray byte may also land inside a letter and break that letter.
  for (std::size_t at : {bytes.size() / 3, bytes.size() / 2}) bytes.insert(at, bad);
  return bytes;
}

}  // namespace

// Each text gives one file for each of the eight sets. 1.txt gives six more with bad bytes, for
// the sets other than UTF-16, and one with a byte-order mark, 15 in all; the one-question file
// gives 9.
std::vector<CorpusFile> MakeCharsetCorpus() {
  std::vector<CorpusFile> files;
  for (const Text& text : Texts()) {
    for (const Charset charset : AllCharsets) {
      const std::string target = std::string(IconvName(charset)) + "//TRANSLIT";
      const std::string bytes = Iconv(text.utf8, target.c_str(), "UTF-8");
      const std::string in = std::string(" in ") + IconvName(charset);
      files.push_back({text.what + in, bytes, charset});
      // A stray byte would put every later unit of UTF-16 out of step.
      if (text.what.rfind("1.txt", 0) == 0 && charset != Charset::Utf16Le && charset != Charset::Utf16Be)
        files.push_back({"a file with bad bytes" + in, WithBadBytes(bytes, charset), charset});
    }
    // rfind from position 0 can match only at the very start, so this is a prefix test: a name
    // such as "11.txt" does not pass it.
    if (text.what.rfind("1.txt", 0) == 0 || text.what == "a one-question file")
      files.push_back({text.what + " in UTF-8 with a byte-order mark",
                       std::string(common::Utf8ByteOrderMark) + text.utf8, Charset::Utf8});
  }
  return files;
}

namespace {

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 0xD0 and 0xD1 are the UTF-8 lead bytes of U+0400 to U+047F, where the Russian letters are.
// Continuation bytes stay below 0xC0, so a match cannot come from the middle of another character.
bool HasRussianLetter(const std::string& utf8) {
  return utf8.find("\xD0") != std::string::npos || utf8.find("\xD1") != std::string::npos;
}

// A letter of a Latin script beyond ASCII, and nothing but Latin scripts, signs and typography.
bool HasLatinLetterBeyondAscii(const std::string& utf8) {
  bool beyond = false;
  // The loop has no step of its own: DecodeUtf8 moves at past the character it reads.
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = common::DecodeUtf8(utf8, at);
    // One character outside the allowed ranges rejects the whole sentence: ж (U+0436) does, while
    // ’ (U+2019) lies in the punctuation block and is let through.
    if (c >= 0x0250 && (c < 0x2000 || c > 0x206F)) return false;
    beyond = beyond || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  }
  return beyond;
}

using SentenceFilter = bool (*)(const std::string&);

// One line of whitespace-separated words.
std::string OneLine(const std::string& text) {
  std::string line;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // A gap is only remembered here and written when the next word begins, so blanks at either
      // end vanish and a run of them becomes one: "  a \n b " gives "a b". Working by bytes is
      // fine for UTF-8, whose multi-byte characters contain no ASCII bytes.
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  return line;
}

// The translations of a gettext catalogue (a .mo file), as the format lays them out: a count and
// a table of lengths and offsets.
void AddCatalogueSentences(const std::string& mo, SentenceFilter keep, std::vector<std::string>& sentences) {
  // Reads a 32-bit number in the machine's own byte order, and gives 0 for a place past the end,
  // so a truncated file cannot cause a read outside the string.
  const auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= mo.size()) std::memcpy(&value, mo.data() + at, 4);
    return static_cast<std::size_t>(value);
  };
  // A file that is no catalogue, or one in the opposite byte order, fails this comparison and adds
  // nothing.
  if (word(0) != 0x950412DE) return;
  const std::size_t count = word(8), translations = word(16);
  for (std::size_t i = 0; i < count; ++i) {
    // Each entry of the table takes 8 bytes, the length and then the offset: entry 2 of a table at
    // 100 has them at 116 and 120.
    const std::size_t length = word(translations + i * 8), offset = word(translations + i * 8 + 4);
    if (offset + length > mo.size()) continue;
    const std::string sentence = OneLine(mo.substr(offset, length));
    // The limit is in bytes, so Russian text passes with about half as many letters as text in
    // ASCII.
    if (sentence.size() > 30 && keep(sentence)) sentences.push_back(sentence);
  }
}

// The text lines of a manual page, without its requests and font changes.
void AddManualPageSentences(const std::filesystem::path& page, std::vector<std::string>& sentences) {
  // gzip's complaints are discarded and its exit status is not looked at: a page that cannot be
  // unpacked simply yields less text or none.
  const std::string command = "gzip -dc '" + page.string() + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return;
  std::string text;
  char block[4096];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) text.append(block, n);
  ::pclose(pipe);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Lines that begin with a dot or an apostrophe are requests to the formatter, not text.
    if (line.empty() || line[0] == '.' || line[0] == '\'') continue;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // The loop's own ++i takes the last character of each escape, which is why the steps below
      // are one short: "\fBls\fR \-a" becomes "ls -a". A backslash that ends the line is kept as
      // it is.
      if (line[i] == '\\' && i + 1 < line.size()) {
        // \fB and the like change the font; \- is a hyphen.
        if (line[i + 1] == 'f' && i + 2 < line.size()) i += 2;
        else if (line[i + 1] == '-') plain += '-', ++i;
        else ++i;
        continue;
      }
      plain += line[i];
    }
    plain = OneLine(plain);
    if (plain.size() > 30 && HasRussianLetter(plain)) sentences.push_back(plain);
  }
}

// keep applies to catalogues alone; manual pages are always filtered by HasRussianLetter. An empty
// result is normal and means that nothing suitable is installed, so callers must check for it
// before drawing sentences.
std::vector<std::string> DebianSentences(const std::string& folder, bool catalogues,
                                         SentenceFilter keep = HasRussianLetter) {
  std::vector<std::string> sentences;
  std::error_code error;
  // The error code replaces exceptions: a missing folder ends the loop before its first round, and
  // a failure on the way keeps the sentences gathered so far.
  for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file()) continue;
    if (catalogues && it->path().extension() == ".mo") AddCatalogueSentences(FileBytes(it->path()), keep, sentences);
    if (!catalogues && it->path().extension() == ".gz") AddManualPageSentences(it->path(), sentences);
  }
  // Sentences are later drawn by index, so the order of the folder walk must not show through.
  // Duplicates stay, and are drawn more often.
  std::sort(sentences.begin(), sentences.end());
  return sentences;
}

const char* const LatinTerms[] = {"ATP",      "Na+",      "K+",        "pH",      "mRNA",     "DNA",
                                  "cAMP",     "Ca2+",     "EEG",       "ECG",     "GABA",     "NMDA",
                                  "in vitro", "receptor", "potential", "synapse", "membrane", "channel",
                                  "kinase",   "protein",  "mV",        "ms",      "Hz",       "IgG"};

const char* const Table[] = {"┌────────────┬──────────┐", "│ Показатель │ Норма    │", "├────────────┼──────────┤",
                             "│ pH крови   │ 7,35     │", "│ Натрий     │ 140 ммоль│", "└────────────┴──────────┘"};

// Latin, Yo and Typography change each sentence as it is drawn, Tables adds a table after each
// question, and the two case kinds convert the finished file. Plain changes nothing.
enum class TextKind { Plain, Capitals, CapsLock, Latin, Tables, Yo, Typography };

// The text with every letter's case swapped (as typed with Caps Lock on, Shift at the start of a
// sentence: "оСНОВНЫМ КОМПОНЕНТОМ"), or with every small letter a capital.
std::string WithCase(const std::string& utf8, bool swap) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = common::DecodeUtf8(utf8, at);
    // Capital and small letters are 0x20 apart both in ASCII and from А to я: а (U+0430) becomes А
    // (U+0410). Ё and ё lie outside that run, 0x50 apart, and need branches of their own. The else
    // chain changes a character at most once, so a letter just raised is not lowered again.
    if ((c >= 0x0430 && c <= 0x044F) || (c >= 'a' && c <= 'z')) c -= 0x20;
    else if (c == 0x0451) c = 0x0401;
    else if (swap && ((c >= 0x0410 && c <= 0x042F) || (c >= 'A' && c <= 'Z'))) c += 0x20;
    else if (swap && c == 0x0401) c = 0x0451;
    common::AppendUtf8(out, c);
  }
  return out;
}

// sentences must not be empty, since its size is the divisor; both Make functions that get here
// skip an empty source.
std::string Sentence(const std::vector<std::string>& sentences, TextKind kind, std::mt19937& random) {
  std::string sentence = sentences[random() % sentences.size()];
  // The limit is in bytes, and cutting at a space keeps every multi-byte letter whole.
  if (sentence.size() > 300) sentence.resize(sentence.rfind(' ', 300));
  if (kind == TextKind::Latin) {
    std::string latin;
    std::size_t start = 0;
    while (start < sentence.size()) {
      std::size_t end = sentence.find(' ', start);
      if (end == std::string::npos) end = sentence.size();
      // About seven words in ten give way to a Latin term, so some Russian is likely to remain in
      // a longer sentence. The choice takes one draw and the term a second, made only when it is
      // needed.
      latin += random() % 10 < 7 ? std::string(LatinTerms[random() % std::size(LatinTerms)])
                                 : sentence.substr(start, end - start);
      latin += ' ';
      start = end + 1;
    }
    sentence = latin;
  }
  if (kind == TextKind::Yo) sentence += " ещё всё её";
  if (kind == TextKind::Typography) sentence = "«" + sentence + "» — это … „да“";
  return sentence;
}

std::string QuestionFile(const std::vector<std::string>& sentences, TextKind kind, int questions,
                         std::mt19937& random) {
  std::string text;
  for (int q = 1; q <= questions; ++q) {
    text += "$" + std::to_string(q) + ". " + Sentence(sentences, kind, random) + ":\r\n";
    for (int a = 1; a <= 4; ++a) {
      std::string answer = Sentence(sentences, kind, random);
      // Keeps the first 1 to 6 words: each round moves cut to the next space, so with two words "a
      // b c d" is cut at 3 and leaves "a b". When the spaces run out, cut is npos and substr takes
      // the whole sentence. What Yo and Typography add at the end can be lost here, but question
      // lines keep it.
      std::size_t cut = 0;
      for (int words = 1 + static_cast<int>(random() % 6); words > 0 && cut != std::string::npos; --words)
        cut = answer.find(' ', cut + 1);
      text += " " + std::to_string(a) + ") " + answer.substr(0, cut) + "\r\n";
    }
    if (kind == TextKind::Tables)
      for (const char* line : Table) text += std::string(line) + "\r\n";
  }
  text += "&\r\n";
  // Done last, on the whole file, so that it also reaches the letters of the answers; digits,
  // signs and line ends pass through unchanged.
  if (kind == TextKind::Capitals || kind == TextKind::CapsLock) return WithCase(text, kind == TextKind::CapsLock);
  return text;
}

}  // namespace

// Each source that has sentences gives 224 files: 7 kinds, 4 sizes and 8 sets. The generated
// source is there on every machine, so the corpus is not empty even without the Debian files.
std::vector<CorpusFile> MakeRussianTextCorpus() {
  std::vector<std::pair<std::string, std::vector<std::string>>> sources = {
      {"gettext catalogues", DebianSentences("/usr/share/locale/ru/LC_MESSAGES", true)},
      {"manual pages", DebianSentences("/usr/share/man/ru", false)},
  };
  // The 200 generated sentences are drawn before any file and so are the same everywhere. The
  // files made from them are not, as the sources used before them take draws from the same
  // generator.
  std::mt19937 random(20);
  std::vector<std::string> generated;
  for (int i = 0; i < 200; ++i) {
    std::string sentence = GeneratedQuestions(1, random);
    // Takes what lies between the "$1. " and the colon: with the space at 3 and the colon at 60,
    // that is 56 bytes from 4.
    sentence = OneLine(sentence.substr(sentence.find(' ') + 1, sentence.find(':') - sentence.find(' ') - 1));
    generated.push_back(sentence);
  }
  sources.emplace_back("generated text", generated);
  const std::pair<TextKind, const char*> kinds[] = {{TextKind::Plain, "plain"},
                                                    {TextKind::Capitals, "all capitals"},
                                                    {TextKind::CapsLock, "typed with Caps Lock"},
                                                    {TextKind::Latin, "mostly Latin terms"},
                                                    {TextKind::Tables, "with tables"},
                                                    {TextKind::Yo, "with ё"},
                                                    {TextKind::Typography, "with quotes and dashes"}};
  std::vector<CorpusFile> files;
  for (const auto& [source, sentences] : sources) {
    if (sentences.empty()) continue;
    for (const auto& [kind, kindName] : kinds)
      for (const int questions : {1, 5, 50, 500}) {
        // Made once, outside the loop over the sets, so that the eight files differ in their
        // encoding alone.
        const std::string text = QuestionFile(sentences, kind, questions, random);
        for (const Charset charset : AllCharsets) {
          const std::string target = std::string(IconvName(charset)) + "//TRANSLIT";
          files.push_back({std::to_string(questions) + " questions of " + source + ", " + kindName + ", in " +
                               IconvName(charset),
                           Iconv(text, target.c_str(), "UTF-8"), charset});
        }
      }
  }
  return files;
}

// At most 32 files: four sizes in two sets for French, German and Spanish, and in one for Polish
// and Czech. The set named in what is the one the bytes were written in, not the charset expected.
std::vector<CorpusFile> MakeForeignTextCorpus() {
  const struct {
    const char* language;
    const char* name;
    std::vector<const char*> sets;
  } languages[] = {
      {"fr", "French", {"ISO-8859-1", "CP1252"}},
      {"de", "German", {"ISO-8859-1", "CP1252"}},
      {"es", "Spanish", {"ISO-8859-1", "CP1252"}},
      {"pl", "Polish", {"CP1250"}},
      {"cs", "Czech", {"CP1250"}},
  };
  std::mt19937 random(1252);
  std::vector<CorpusFile> files;
  for (const auto& language : languages) {
    const std::vector<std::string> sentences = DebianSentences(std::string("/usr/share/locale/") + language.language +
                                                                   "/LC_MESSAGES",
                                                               true, HasLatinLetterBeyondAscii);
    if (sentences.empty()) continue;
    for (const int questions : {1, 5, 50, 500}) {
      const std::string text = QuestionFile(sentences, TextKind::Plain, questions, random);
      for (const char* set : language.sets)
        files.push_back({std::to_string(questions) + " questions in " + language.name + ", in " + set,
                         Iconv(text, (std::string(set) + "//TRANSLIT").c_str(), "UTF-8"), common::Charset::Cp866});
    }
  }
  return files;
}

// A line for each file: its set, uchardet's and enca's answers (-1 for none), its size and what it
// is; then its bytes.
void WriteCorpus(const std::vector<CorpusFile>& files, const std::string& path) {
  // Binary mode, because the sizes written must match the bytes in the file exactly; translated
  // line ends would put the reader out of step.
  std::ofstream out(path, std::ios::binary);
  // Sets are stored as the numbers of the Charset enumerators, so a corpus must be written again
  // when their order changes.
  const auto number = [](const std::optional<Charset>& charset) { return charset ? static_cast<int>(*charset) : -1; };
  for (const CorpusFile& file : files)
    out << static_cast<int>(file.charset) << ' ' << number(file.uchardet) << ' ' << number(file.enca) << ' '
        << file.bytes.size() << ' ' << file.what << '\n'
        << file.bytes;
  // An earlier failed write leaves the stream in a failed state, so this one check after the flush
  // covers them all.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Reverses WriteCorpus and depends on its exact layout. what may not contain a line break, since
// that ends the header, while the bytes may hold anything, as they are read by count.
std::vector<CorpusFile> ReadCorpus(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("no corpus at " + path + ": it is written when the tests are built");
  const auto charset = [](int number) {
    return number < 0 ? std::nullopt : std::optional<Charset>(static_cast<Charset>(number));
  };
  std::vector<CorpusFile> files;
  int set = 0, uchardet = 0, enca = 0;
  std::size_t size = 0;
  // Nothing separates the bytes of one file from the numbers of the next. The loop ends when no
  // further number can be read, as at the end of the corpus.
  while (in >> set >> uchardet >> enca >> size) {
    // Takes the single space after the size, which would otherwise become the first character of
    // what.
    in.get();
    CorpusFile file{{}, std::string(size, '\0'), static_cast<Charset>(set), charset(uchardet), charset(enca)};
    std::getline(in, file.what);
    in.read(file.bytes.data(), static_cast<std::streamsize>(size));
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace corpus
