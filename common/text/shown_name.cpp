#include "common/text/shown_name.h"

#include "common/text/utf8.h"

namespace common {

namespace {

#ifdef _WIN32
constexpr bool BackslashDoubled = false;
#else
constexpr bool BackslashDoubled = true;
#endif

constexpr char Hex[] = "0123456789ABCDEF";

// A value below 0x100 in two hex digits after prefix: \x for a byte, \u00 for a C1 control.
void AppendHex(std::string& out, const char* prefix, unsigned byte) {
  out += prefix;
  out += Hex[byte >> 4];
  out += Hex[byte & 0x0F];
}

// The C escape of a C0 control or DEL, or nullptr where C has none.
const char* NamedEscape(char32_t control) {
  switch (control) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    case 0x1B:
      return "\\e";
    default:
      return nullptr;
  }
}

}  // namespace

std::string ShownName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t position = 0; position < name.size();) {
    std::size_t length = 0;
    const char32_t character = DecodeUtf8Sequence(name, position, length);
    if (length == 0) {
      AppendHex(out, "\\x", static_cast<unsigned char>(name[position++]));
      continue;
    }
    if (character < 0x20 || character == 0x7F) {
      if (const char* escape = NamedEscape(character)) out += escape;
      else AppendHex(out, "\\x", character);
    } else if (character >= 0x80 && character < 0xA0) {
      AppendHex(out, "\\u00", character);
    } else if (character == '\\' && BackslashDoubled) {
      out += "\\\\";
    } else {
      out.append(name.substr(position, length));
    }
    position += length;
  }
  return out;
}

}  // namespace common
