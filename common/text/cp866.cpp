/*
 * Converts between code page 866 and UTF-8 one character at a time, with a code point as the step
 * between. Going out, each byte picks its glyph from Cp866Glyphs and AppendUtf8 writes it; coming
 * back, DecodeUtf8 yields the code point and Cp866FromUnicode searches for its byte.
 */
#include "common/text/cp866.h"

namespace common {

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    // U+0416 takes this branch: 0xC0 | 0x10 gives 0xD0, 0x80 | 0x16 gives 0x96.
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

namespace {

std::string ToUtf8(std::string_view bytes, bool controlsStay) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    const bool control = value < 0x20 || value == 0x7F;
    AppendUtf8(out, controlsStay && control ? char32_t{value} : Cp866Glyphs[value]);
  }
  return out;
}

}  // namespace

std::string Cp866ToUtf8(std::string_view bytes) { return ToUtf8(bytes, false); }

std::string Cp866TextToUtf8(std::string_view bytes) { return ToUtf8(bytes, true); }

std::string Utf8ToCp866(std::string_view text) {
  std::string out;
  for (std::size_t position = 0; position < text.size();) {
    // DecodeUtf8 moves position on, so the loop ends; a malformed byte becomes U+FFFD, which the
    // page lacks, and is dropped.
    const int byte = Cp866FromUnicode(DecodeUtf8(text, position));
    if (byte >= 0) out += static_cast<char>(static_cast<unsigned char>(byte));
  }
  return out;
}

}  // namespace common
