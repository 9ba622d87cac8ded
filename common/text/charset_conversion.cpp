#include "common/text/charset_conversion.h"

#include <algorithm>
#include <cstring>

#include "common/text/cp866.h"

namespace common {

namespace {

struct NearCharacter {
  char32_t character;
  const char* replacement;
};

// What Russian typography and the signs of a physiology text have and code page 866 lacks, with
// the plain characters a typewriter put in their place; and the non-breaking space, which the
// page has (0xFF) but which a program of its time need not take for a space where it breaks lines.
constexpr NearCharacter NearCharacters[] = {
    {0x00AB, "\""},
    {0x00BB, "\""},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, "'"},
    {0x201B, "'"},
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2015, "-"},
    {0x2212, "-"},
    {0x2026, "..."},
    {0x00A0, " "},
    {0x00B1, "+-"},
    {0x2264, "<="},
    {0x2265, ">="},
    {0x2260, "!="},
    {0x00D7, "x"},
    {0x00F7, "/"},
    {0x00B9, "1"},
    {0x00B2, "2"},
    {0x00B3, "3"},
    {0x00BD, " 1/2 "},
    {0x00BC, " 1/4 "},
    {0x2192, "->"},
    {0x2190, "<-"},
    {0x00A9, "(C)"},
    {0x00AE, "(R)"},
    {0x2122, "(TM)"},
    {0x20AC, "EUR"},
    {0x0406, "I"},
    {0x0456, "i"},
    {0x2022, cp866<"∙">},
    // The micro sign, and the Greek letter typed for it, as Russian writes the prefix: мкм, мкл.
    {0x00B5, cp866<"мк">},
    {0x03BC, cp866<"мк">},
    // The other Greek letters of physiology (α-ритм, β-клетки, ΔP) by their Russian names, as
    // they are written where Greek cannot be: альфа-ритм, бета-клетки.
    {0x03B1, cp866<"альфа">},
    {0x03B2, cp866<"бета">},
    {0x03B3, cp866<"гамма">},
    {0x03B4, cp866<"дельта">},
    {0x03B5, cp866<"эпсилон">},
    {0x03B6, cp866<"дзета">},
    {0x03B7, cp866<"эта">},
    {0x03B8, cp866<"тета">},
    {0x03B9, cp866<"йота">},
    {0x03BA, cp866<"каппа">},
    {0x03BB, cp866<"лямбда">},
    {0x03BD, cp866<"ню">},
    {0x03BE, cp866<"кси">},
    {0x03BF, cp866<"омикрон">},
    {0x03C0, cp866<"пи">},
    {0x03C1, cp866<"ро">},
    {0x03C2, cp866<"сигма">},
    {0x03C3, cp866<"сигма">},
    {0x03C4, cp866<"тау">},
    {0x03C5, cp866<"ипсилон">},
    {0x03C6, cp866<"фи">},
    {0x03C7, cp866<"хи">},
    {0x03C8, cp866<"пси">},
    {0x03C9, cp866<"омега">},
    {0x0394, cp866<"дельта">},
    {0x03A3, cp866<"сигма">},
    {0x03A9, cp866<"омега">},
};

const char* NearReplacement(char32_t character) {
  for (const NearCharacter& near : NearCharacters)
    if (near.character == character) return near.replacement;
  return nullptr;
}

// А to п stand at 0x80 to 0xAF of the page, р to я at 0xE0 to 0xEF.
unsigned char Cp866RussianLetter(char32_t letter) {
  return static_cast<unsigned char>(letter <= 0x043F ? letter - 0x0410 + 0x80 : letter - 0x0440 + 0xE0);
}

void Note(Cp866Converter& c, const ConversionNote& note) {
  if (c.notes.size() < c.notesKept) c.notes.push_back(note);
  ++c.noteCount;
  if (note.kind != ConversionNote::Kind::Replaced) c.complete = false;
}

void Put(Cp866Converter& c, char32_t character, std::string& out) {
  const bool first = c.atStart;
  c.atStart = false;
  if (character < 0x80) {
    out += static_cast<char>(character);
    c.line += character == '\n';
  } else if (first && character == 0xFEFF) {
    // The byte-order mark says how the file is written and is no part of its text.
  } else if (character >= 0x0410 && character <= 0x044F) {
    // Russian letters, by far the most of a question file, before the search of the near ones.
    out += static_cast<char>(Cp866RussianLetter(character));
  } else if (const char* near = NearReplacement(character)) {
    out += near;
    Note(c, {ConversionNote::Kind::Replaced, c.line, character, near});
  } else if (const int byte = Cp866FromUnicode(character); byte >= 0) {
    out += static_cast<char>(static_cast<unsigned char>(byte));
  } else {
    Note(c, {ConversionNote::Kind::Missing, c.line, character});
  }
}

void NoteInvalid(Cp866Converter& c, unsigned char byte) {
  c.atStart = false;
  Note(c, {ConversionNote::Kind::Invalid, c.line, 0, nullptr, byte});
}

// Whether bytes, fewer than the sequence their first byte begins, may yet become it.
bool BeginsUtf8Sequence(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (Utf8SequenceSize(lead) <= bytes.size()) return false;
  for (std::size_t k = 1; k < bytes.size(); ++k) {
    const Utf8ByteRange range = k == 1 ? Utf8SecondByteRange(lead) : Utf8ByteRange{};
    const auto byte = static_cast<unsigned char>(bytes[k]);
    if (byte < range.low || byte > range.high) return false;
  }
  return true;
}

std::uint32_t Utf16Unit(Charset from, std::string_view bytes, std::size_t at) {
  const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
  return from == Charset::Utf16Le ? first | second << 8 : first << 8 | second;
}

// Converts the character at text[at] and gives the bytes it took; 0 when text ends within it and
// more may come (never when final).
std::size_t ConvertCharacter(Cp866Converter& c, std::string_view text, std::size_t at, bool final, std::string& out) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (IsSingleByte(c.from)) {
    if (const char32_t character = SingleByteCharacter(c.from, byte); character != 0 || byte == 0)
      Put(c, character, out);
    else NoteInvalid(c, byte);
    return 1;
  }
  if (c.from == Charset::Utf8) {
    std::size_t length = 0;
    if (const char32_t character = DecodeUtf8Sequence(text, at, length); length != 0) {
      Put(c, character, out);
      return length;
    }
    if (!final && BeginsUtf8Sequence(text.substr(at))) return 0;
    NoteInvalid(c, byte);
    return 1;
  }
  // UTF-16: a unit of two bytes, or a pair of surrogate units for a character past U+FFFF.
  if (text.size() - at < 2) {
    if (!final) return 0;
    NoteInvalid(c, byte);
    return 1;
  }
  const std::uint32_t unit = Utf16Unit(c.from, text, at);
  if (unit < 0xD800 || unit > 0xDFFF) {
    Put(c, unit, out);
    return 2;
  }
  if (unit <= 0xDBFF) {
    if (text.size() - at < 4 && !final) return 0;
    if (text.size() - at >= 4) {
      const std::uint32_t low = Utf16Unit(c.from, text, at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        Put(c, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
        return 4;
      }
    }
  }
  NoteInvalid(c, byte);
  NoteInvalid(c, static_cast<unsigned char>(text[at + 1]));
  return 2;
}

// Converts text from its start, keeping the bytes of a character it cuts short for the next
// block, and gives the bytes it took.
std::size_t ConvertText(Cp866Converter& c, std::string_view text, bool final, std::string& out) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Runs of ASCII, the most of any question file but one in UTF-16, copied at once.
    if (c.from != Charset::Utf16Le && c.from != Charset::Utf16Be) {
      const std::size_t start = at;
      while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) c.line += text[at++] == '\n';
      if (at != start) {
        out.append(text, start, at - start);
        c.atStart = false;
        continue;
      }
    }
    // Two-byte sequences, as every Russian letter is in UTF-8, one after another.
    if (c.from == Charset::Utf8) {
      const std::size_t start = at;
      while (text.size() - at >= 2) {
        const auto lead = static_cast<unsigned char>(text[at]), next = static_cast<unsigned char>(text[at + 1]);
        if (lead < 0xC2 || lead > 0xDF || (next & 0xC0) != 0x80) break;
        Put(c, static_cast<char32_t>((lead & 0x1F) << 6 | (next & 0x3F)), out);
        at += 2;
      }
      if (at != start) continue;
    }
    const std::size_t taken = ConvertCharacter(c, text, at, final, out);
    if (taken == 0) break;
    at += taken;
  }
  return at;
}

// The first bytes of a character cut by the edge of a block: never more than three.
void Keep(Cp866Converter& c, std::string_view bytes) {
  c.pendingCount = std::min(bytes.size(), sizeof c.pending);
  std::memcpy(c.pending, bytes.data(), c.pendingCount);
}

}  // namespace

void ConvertBlockToCp866(Cp866Converter& c, std::string_view block, std::string& out) {
  if (c.from == Charset::Cp866) {
    out.append(block);
    return;
  }
  std::size_t start = 0;
  if (c.pendingCount != 0) {
    // The character cut by the last block's edge, finished with this block's first bytes.
    char joined[8];
    const std::size_t borrowed = std::min(block.size(), sizeof joined - c.pendingCount);
    std::copy(c.pending, c.pending + c.pendingCount, joined);
    std::copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(borrowed), joined + c.pendingCount);
    const std::string_view text(joined, c.pendingCount + borrowed);
    const std::size_t kept = c.pendingCount;
    std::size_t at = 0;
    while (at < kept) {
      const std::size_t taken = ConvertCharacter(c, text, at, false, out);
      if (taken == 0) {
        Keep(c, text.substr(at));
        return;
      }
      at += taken;
    }
    c.pendingCount = 0;
    start = at - kept;
  }
  const std::string_view rest = block.substr(start);
  Keep(c, rest.substr(ConvertText(c, rest, false, out)));
}

void FinishCp866Conversion(Cp866Converter& c, std::string& out) {
  const std::string_view rest(reinterpret_cast<const char*>(c.pending), c.pendingCount);
  c.pendingCount = 0;
  ConvertText(c, rest, true, out);
}

Cp866Text ConvertToCp866(std::string_view text, Charset from) {
  Cp866Converter converter;
  converter.from = from;
  Cp866Text out;
  out.bytes.reserve(text.size());
  ConvertBlockToCp866(converter, text, out.bytes);
  FinishCp866Conversion(converter, out.bytes);
  out.notes = std::move(converter.notes);
  out.complete = converter.complete;
  return out;
}

}  // namespace common
