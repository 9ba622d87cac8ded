/*
 * Holds the conversion of course texts to code page 866 against iconv as the reference, then
 * against hand-written cases for what iconv cannot tell: the notes and the complete flag. A
 * replaced character leaves the text complete, while a missing or invalid one makes it incomplete.
 * ConvertToCp866 takes a whole text; Cp866Converter does the same in blocks, and needs its source
 * set first, then the blocks in order, then FinishCp866Conversion. The block test uses the
 * whole-text result as its expectation, so it relies on the other tests for that result being
 * right.
 */
#include "common/text/charset_conversion.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>

#include "common/text/cp866.h"
#include "tests/common/text/charset_corpus.h"

using namespace common;
using Kind = ConversionNote::Kind;

namespace {

std::string Utf8Of(char32_t character) {
  std::string text;
  AppendUtf8(text, character);
  return text;
}

// A comparable copy of a ConversionNote, so that whole lists can be checked with one EXPECT_EQ. In
// the expected lists lines count from 1; Replaced and Missing carry the character with byte 0,
// Invalid carries the byte with character 0.
struct Note {
  Kind kind;
  std::size_t line;
  char32_t character;
  unsigned char byte;
  bool operator==(const Note&) const = default;
};

std::vector<Note> NotesOf(const std::vector<ConversionNote>& conversionNotes) {
  std::vector<Note> notes;
  for (const ConversionNote& note : conversionNotes) notes.push_back({note.kind, note.line, note.character, note.byte});
  return notes;
}

// Takes the notes from a whole-text result, so that it can be compared directly with those of a
// block converter.
std::vector<Note> NotesOf(const Cp866Text& text) { return NotesOf(text.notes); }

// iconv's nearest form of text in the set to, as it gives it under a UTF-8 locale: its
// transliteration tables belong to the locale, and the C locale has none.
std::string IconvTransliterated(const std::string& text, const char* to) {
  // uselocale changes the locale of the calling thread alone, so the rest of the process keeps its
  // own.
  const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) throw std::runtime_error("no C.UTF-8 locale");
  const locale_t before = ::uselocale(utf8);
  std::string converted;
  try {
    // The target set comes before the source set in this call. Whether it returns or throws, the
    // old locale is put back before the new one is freed, since a locale still in use must not be
    // freed.
    converted = corpus::Iconv(text, (std::string(to) + "//TRANSLIT").c_str(), "UTF-8");
  } catch (...) {
    ::uselocale(before);
    ::freelocale(utf8);
    throw;
  }
  ::uselocale(before);
  ::freelocale(utf8);
  return converted;
}

}  // namespace

// Code page 866 among them: its letters, box drawing and signs as the screen shows them.
TEST(CharsetTables, EveryByteOfTheSingleByteSetsIsTheCharacterIconvGivesIt) {
  for (const Charset charset : corpus::AllCharsets) {
    if (!IsSingleByte(charset)) continue;
    // Starts at 0x80, so the ASCII half of the tables is not compared here.
    for (int byte = 0x80; byte < 0x100; ++byte) {
      SCOPED_TRACE(std::string(corpus::IconvName(charset)) + " byte " + std::to_string(byte));
      std::string expected;
      try {
        expected = corpus::Iconv(std::string(1, static_cast<char>(byte)), "UTF-8", corpus::IconvName(charset));
      } catch (const std::runtime_error&) {
        // An empty expectation pairs with a table entry of 0, which means that the byte has no
        // character.
        expected.clear();  // the set has no such byte
      }
      const char32_t character = SingleByteCharacter(charset, static_cast<unsigned char>(byte));
      EXPECT_EQ(character == 0 ? std::string() : Utf8Of(character), expected);
    }
  }
}

TEST(Cp866Conversion, EveryLetterOfTheAlphabetInEverySetComesBackAsIconvWritesItIn866) {
  const std::string alphabet = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя";
  const std::string expected = corpus::Iconv(alphabet, "CP866", "UTF-8");
  // 33 letters in two cases, one byte each; a shorter reference would let lost letters pass
  // unnoticed.
  ASSERT_EQ(expected.size(), 66u);
  for (const Charset charset : corpus::AllCharsets) {
    SCOPED_TRACE(corpus::IconvName(charset));
    const Cp866Text text = ConvertToCp866(corpus::Iconv(alphabet, corpus::IconvName(charset), "UTF-8"), charset);
    EXPECT_EQ(text.bytes, expected);
    EXPECT_TRUE(text.notes.empty());
    EXPECT_TRUE(text.complete);
  }
}

TEST(Cp866Conversion, TheSampleCourseInEverySetComesBackByteForByte) {
  for (const auto& [name, original] : corpus::SampleCourse()) {
    for (const Charset charset : corpus::AllCharsets) {
      SCOPED_TRACE(name + " in " + corpus::IconvName(charset));
      const std::string bytes = corpus::Iconv(original, corpus::IconvName(charset), "CP866");
      EXPECT_EQ(ConvertToCp866(bytes, charset).bytes, original);
      // Sets with longer units may start with a byte-order mark, which must vanish from the
      // output; the single-byte sets have no such mark.
      if (!IsSingleByte(charset)) {
        const std::string marked = corpus::Iconv("\uFEFF", corpus::IconvName(charset), "UTF-8") + bytes;
        EXPECT_EQ(ConvertToCp866(marked, charset).bytes, original);
      }
    }
  }
}

TEST(Cp866Conversion, TypographyBecomesItsNearestPlainCharacterAndEachIsNotedOnItsLine) {
  const std::string utf8 = "$1. «Гомеостаз»\r\n — это „постоянство“…\nи\u00A0всё\r\n";
  const std::string expected = cp866<"$1. \"Гомеостаз\"\r\n - это \"постоянство\"...\nи всё\r\n">;
  // Notes hold the Unicode character rather than the source bytes, so one list serves both sets.
  // The ellipsis grows to three dots but still gives a single note.
  const std::vector<Note> notes = {{Kind::Replaced, 1, 0x00AB, 0}, {Kind::Replaced, 1, 0x00BB, 0},
                                   {Kind::Replaced, 2, 0x2014, 0}, {Kind::Replaced, 2, 0x201E, 0},
                                   {Kind::Replaced, 2, 0x201C, 0}, {Kind::Replaced, 2, 0x2026, 0},
                                   {Kind::Replaced, 3, 0x00A0, 0}};
  for (const Charset charset : {Charset::Utf8, Charset::Windows1251}) {
    SCOPED_TRACE(corpus::IconvName(charset));
    const Cp866Text text = ConvertToCp866(corpus::Iconv(utf8, corpus::IconvName(charset), "UTF-8"), charset);
    EXPECT_EQ(text.bytes, expected);
    EXPECT_EQ(NotesOf(text), notes);
    EXPECT_TRUE(text.complete);
  }
}

TEST(Cp866Conversion, WhatCannotBeWrittenIn866IsNotedAndTheTextIsIncomplete) {
  // Broken input is noted byte by byte, not once per sequence: the overlong slash C0 AF gives two
  // notes and the three-byte surrogate three. A lead byte that the end cuts off is noted too.
  const struct {
    const char* what;
    std::string bytes;
    Charset charset;
    std::vector<Note> notes;
  } cases[] = {
      {"a sign 866 lacks", "a\n\xE2\x89\x88 b\n", Charset::Utf8, {{Kind::Missing, 2, 0x2248, 0}}},
      {"the same sign in KOI8-R", "a\n\x97", Charset::Koi8r, {{Kind::Missing, 2, 0x2248, 0}}},
      {"the byte Windows-1251 lacks", "\n\n\x98", Charset::Windows1251, {{Kind::Invalid, 3, 0, 0x98}}},
      {"a byte that is no UTF-8", "x\xFFy", Charset::Utf8, {{Kind::Invalid, 1, 0, 0xFF}}},
      {"a sequence cut short by the end", "x\xD0", Charset::Utf8, {{Kind::Invalid, 1, 0, 0xD0}}},
      {"an overlong slash", "\xC0\xAF", Charset::Utf8, {{Kind::Invalid, 1, 0, 0xC0}, {Kind::Invalid, 1, 0, 0xAF}}},
      {"a surrogate",
       "\xED\xA0\x80",
       Charset::Utf8,
       {{Kind::Invalid, 1, 0, 0xED}, {Kind::Invalid, 1, 0, 0xA0}, {Kind::Invalid, 1, 0, 0x80}}},
      {"a byte-order mark inside the text", "a\xEF\xBB\xBF", Charset::Utf8, {{Kind::Missing, 1, 0xFEFF, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Cp866Text text = ConvertToCp866(c.bytes, c.charset);
    EXPECT_EQ(NotesOf(text), c.notes);
    EXPECT_FALSE(text.complete);
  }
}

TEST(Cp866Conversion, CodePage866IsTakenAsItIs) {
  // The length 4 is spelled out because the bytes include a zero, at which a plain literal would
  // end.
  const std::string bytes = corpus::Iconv("$1. Клетка\r\n", "CP866", "UTF-8") + std::string("\xB0\xFF\x00\x1A", 4);
  const Cp866Text text = ConvertToCp866(bytes, Charset::Cp866);
  EXPECT_EQ(text.bytes, bytes);
  EXPECT_TRUE(text.notes.empty());
}

TEST(Cp866Conversion, BlockByBlockGivesTheTextAndNotesOfTheWholeFile) {
  std::vector<std::pair<std::string, std::string>> texts;
  // Long files stay out: each text here is converted in every set and at five piece sizes, down to
  // single bytes.
  for (const corpus::CorpusFile& file : corpus::CharsetCorpus())
    if (file.what.rfind("a long file", 0) != 0) texts.emplace_back(file.what, file.bytes);
  // Characters of every length, a byte-order mark and broken sequences, to be cut anywhere.
  texts.emplace_back("signs",
                     "\xEF\xBB\xBF\xD0\x9A \xE2\x80\x94 \xF0\x9F\x98\x80 \xC2\xB1\xE2\x89\x88\n\xD0x\xE2\x80z\xF0\x9F");
  for (const Charset charset : corpus::AllCharsets) {
    if (charset == Charset::Utf8 || IsSingleByte(charset)) continue;
    // U+1F600 takes two UTF-16 units, so a cut can fall between the halves of a pair as well as
    // inside a unit.
    const std::string bytes = corpus::Iconv("\uFEFF$1. Клетка \U0001F600 ± ≈ «»\r\n", corpus::IconvName(charset),
                                            "UTF-8");
    texts.emplace_back(corpus::IconvName(charset), bytes);
    // In UTF-16 the final line end takes four bytes; dropping three leaves half of the carriage
    // return's unit.
    texts.emplace_back(std::string(corpus::IconvName(charset)) + " cut short", bytes.substr(0, bytes.size() - 3));
    texts.emplace_back(std::string(corpus::IconvName(charset)) + " with a lone surrogate",
                       bytes.substr(0, 14) + bytes.substr(16));
  }
  for (const auto& [what, bytes] : texts) {
    // Texts are also read in sets they were not written in, so pieces and whole must agree on
    // wrong input as well.
    for (const Charset charset : corpus::AllCharsets) {
      const Cp866Text whole = ConvertToCp866(bytes, charset);
      // Single bytes split every longer sequence; pieces of 2 keep UTF-16 units whole but part
      // surrogate pairs; 3 and 5 move the cut from one place in a unit to another.
      for (const std::size_t piece : {1, 2, 3, 5, 4096}) {
        SCOPED_TRACE(what + " as " + corpus::IconvName(charset) + " in pieces of " + std::to_string(piece));
        Cp866Converter converter;
        converter.from = charset;
        std::string out;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
          ConvertBlockToCp866(converter, std::string_view(bytes).substr(at, piece), out);
        // Must come before the results are compared: a sequence still unfinished after the last
        // block can be judged only once the end is known.
        FinishCp866Conversion(converter, out);
        EXPECT_EQ(out, whole.bytes);
        EXPECT_EQ(NotesOf(converter.notes), NotesOf(whole));
        // The count covers notes that were not kept as well, so this equality also needs the whole
        // conversion to have kept all of its own.
        EXPECT_EQ(converter.noteCount, whole.notes.size());
        EXPECT_EQ(converter.complete, whole.complete);
      }
    }
  }
}

TEST(Cp866Conversion, NotesPastTheKeptNumberAreOnlyCounted) {
  Cp866Converter converter;
  converter.from = Charset::Utf8;
  converter.notesKept = 2;
  std::string out;
  ConvertBlockToCp866(converter, "\xFF\xFF\n\xFF\xFF", out);
  FinishCp866Conversion(converter, out);
  EXPECT_EQ(NotesOf(converter.notes), (std::vector<Note>{{Kind::Invalid, 1, 0, 0xFF}, {Kind::Invalid, 1, 0, 0xFF}}));
  EXPECT_EQ(converter.noteCount, 4u);
  EXPECT_EQ(out, "\n");
}

TEST(Cp866Conversion, Utf16IsReadInUnitsOfItsByteOrder) {
  const struct {
    const char* what;
    // Built with explicit lengths, since UTF-16 text is full of zero bytes.
    std::string bytes;
    Charset charset;
    std::string cp866;
    std::vector<Note> notes;
  } cases[] = {
      {"little-endian with its mark", std::string("\xFF\xFE\x1A\x04\n\x00", 6), Charset::Utf16Le, cp866<"К\n">, {}},
      {"big-endian with its mark", std::string("\xFE\xFF\x04\x1A\x00\n", 6), Charset::Utf16Be, cp866<"К\n">, {}},
      {"an odd byte at the end",
       std::string("a\x00\n\x00\x41", 5),
       Charset::Utf16Le,
       "a\n",
       {{Kind::Invalid, 2, 0, 0x41}}},
      {"a low surrogate alone",
       std::string("\x00\xDC\x41\x00", 4),
       Charset::Utf16Le,
       "A",
       {{Kind::Invalid, 1, 0, 0x00}, {Kind::Invalid, 1, 0, 0xDC}}},
      {"a character past U+FFFF",
       std::string("\x3D\xD8\x00\xDE", 4),
       Charset::Utf16Le,
       "",
       {{Kind::Missing, 1, 0x1F600, 0}}},
  };
  // The pair D83D DE00 joins to 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 and gives one Missing
  // note, whereas a low surrogate alone gives one Invalid note for each of its two bytes. A
  // leading mark is neither written nor noted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Cp866Text text = ConvertToCp866(c.bytes, c.charset);
    EXPECT_EQ(text.bytes, c.cp866);
    EXPECT_EQ(NotesOf(text), c.notes);
  }
}

// The signs of a physiology text become what iconv's transliteration gives them in code page 866,
// but where a reader of the test would read iconv's form worse: the bullet the page has instead of
// "o", the Ukrainian і as i rather than "?", the micro sign as Russian writes it (мкм, not um), Greek
// letters by their Russian names (бета-клетки, not ?-клетки), and quotation marks and dashes as a
// typewriter had them.
TEST(Cp866Conversion, SignsGetTheNearFormsOfIconvsTransliteration) {
  const struct {
    const char* character;
    const char* ours;  // nullptr: iconv's form
  } cases[] = {
      {"±", nullptr}, {"≤", nullptr}, {"≥", nullptr}, {"×", nullptr},  {"²", nullptr}, {"³", nullptr},  {"¹", nullptr},
      {"≠", nullptr}, {"÷", nullptr}, {"→", nullptr}, {"←", nullptr},  {"½", nullptr}, {"©", nullptr},  {"€", nullptr},
      {"–", nullptr}, {"…", nullptr}, {"“", nullptr}, {"’", nullptr},  {"µ", "мк"},    {"μ", "мк"},     {"•", "∙"},
      {"і", "i"},     {"І", "I"},     {"«", "\""},    {"»", "\""},     {"„", "\""},    {"—", "-"},      {"\u00A0", " "},
      {"α", "альфа"}, {"β", "бета"},  {"γ", "гамма"}, {"δ", "дельта"}, {"θ", "тета"},  {"Δ", "дельта"}, {"ω", "омега"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character);
    // Our own forms are written in UTF-8 above and must be turned into 866 bytes before the
    // comparison.
    const std::string expected = c.ours != nullptr ? corpus::Iconv(c.ours, "CP866", "UTF-8")
                                                   : IconvTransliterated(c.character, "CP866");
    // The letters on both sides show that the replacement neither swallows a neighbour nor adds a
    // space.
    const Cp866Text text = ConvertToCp866(std::string("a") + c.character + "b", Charset::Utf8);
    EXPECT_EQ(text.bytes, "a" + expected + "b");
    EXPECT_TRUE(text.complete);
    // Stops the test here if the list is empty, as the next line reads its first element. Even a
    // form of several letters, such as the one for α, counts as one replacement.
    ASSERT_EQ(text.notes.size(), 1u);
    EXPECT_EQ(text.notes[0].kind, Kind::Replaced);
  }
}
