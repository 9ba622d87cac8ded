#include "common/text/charset_conversion.h"

#include "common/text/cp866.h"

namespace common {

namespace {

struct NearCharacter {
  char32_t character;
  const char* replacement;
};

// What Russian typography has and code page 866 lacks, with the plain characters a typewriter
// put in its place; and the non-breaking space, which the page has (0xFF) but which a program of
// its time need not take for a space where it breaks lines.
constexpr NearCharacter NearCharacters[] = {
    {0x00AB, "\""}, {0x00BB, "\""}, {0x201C, "\""}, {0x201D, "\""},  {0x201E, "\""}, {0x201F, "\""}, {0x2018, "'"},
    {0x2019, "'"},  {0x201A, "'"},  {0x201B, "'"},  {0x2010, "-"},   {0x2011, "-"},  {0x2012, "-"},  {0x2013, "-"},
    {0x2014, "-"},  {0x2015, "-"},  {0x2212, "-"},  {0x2026, "..."}, {0x00A0, " "},
};

const char* NearReplacement(char32_t character) {
  for (const NearCharacter& near : NearCharacters)
    if (near.character == character) return near.replacement;
  return nullptr;
}

int Cp866Byte(char32_t character) {
  // Russian letters, by far the most of a question file, without a search of the page.
  if (character >= 0x0410 && character <= 0x043F) return static_cast<int>(character - 0x0410 + 0x80);
  if (character >= 0x0440 && character <= 0x044F) return static_cast<int>(character - 0x0440 + 0xE0);
  return Cp866FromUnicode(character);
}

void Put(Cp866Text& out, char32_t character, std::size_t line) {
  if (const char* near = NearReplacement(character)) {
    out.bytes += near;
    out.notes.push_back({ConversionNote::Kind::Replaced, line, character, near});
  } else if (const int byte = Cp866Byte(character); byte >= 0) {
    out.bytes += static_cast<char>(static_cast<unsigned char>(byte));
  } else {
    out.notes.push_back({ConversionNote::Kind::Missing, line, character});
    out.complete = false;
  }
}

void NoteInvalid(Cp866Text& out, unsigned char byte, std::size_t line) {
  out.notes.push_back({ConversionNote::Kind::Invalid, line, 0, nullptr, byte});
  out.complete = false;
}

}  // namespace

Cp866Text ConvertToCp866(std::string_view text, Charset from) {
  Cp866Text out;
  if (from == Charset::Cp866) {
    out.bytes = text;
    return out;
  }
  out.bytes.reserve(text.size());
  std::size_t line = 1;
  std::size_t position = from == Charset::Utf8 && text.substr(0, 3) == Utf8ByteOrderMark ? 3 : 0;
  while (position < text.size()) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte < 0x80) {
      out.bytes += static_cast<char>(byte);
      line += byte == '\n';
      ++position;
      continue;
    }
    std::size_t length = 1;
    const char32_t character = from == Charset::Utf8 ? DecodeUtf8Sequence(text, position, length)
                                                     : SingleByteCharacter(from, byte);
    if (character == 0) {
      NoteInvalid(out, byte, line);
      position += 1;
      continue;
    }
    Put(out, character, line);
    position += length;
  }
  return out;
}

}  // namespace common
