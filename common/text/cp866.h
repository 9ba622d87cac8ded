#pragma once
// Code page 866, the character set of every text the programs show and every file they read.
// The table gives the glyph a PC text screen shows for each byte, including the control row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text/utf8.h"

namespace common {

// The rows of the table keep the layout of the code page, which a formatter would lose.
// clang-format off
inline constexpr std::array<char32_t, 256> Cp866Glyphs = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'А', U'Б', U'В', U'Г', U'Д', U'Е', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н', U'О', U'П',
    U'Р', U'С', U'Т', U'У', U'Ф', U'Х', U'Ц', U'Ч', U'Ш', U'Щ', U'Ъ', U'Ы', U'Ь', U'Э', U'Ю', U'Я',
    U'а', U'б', U'в', U'г', U'д', U'е', U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о', U'п',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'р', U'с', U'т', U'у', U'ф', U'х', U'ц', U'ч', U'ш', U'щ', U'ъ', U'ы', U'ь', U'э', U'ю', U'я',
    U'Ё', U'ё', U'Є', U'є', U'Ї', U'ї', U'Ў', U'ў', U'\u00B0', U'\u2219', U'\u00B7', U'\u221A',
    U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0',
};
// clang-format on

// The byte of a character in text: ASCII stands for itself (controls included, so "\n" stays 10);
// above it only the upper half of the page is searched. -1 when code page 866 has no such character.
constexpr int Cp866FromUnicode(char32_t code) {
  if (code < 0x80) return static_cast<int>(code);
  for (int byte = 0x80; byte < 0x100; ++byte)
    if (Cp866Glyphs[static_cast<std::size_t>(byte)] == code) return byte;
  return -1;
}

void AppendUtf8(std::string& out, char32_t code);

// The display form of code page 866 bytes, every byte as the glyph the text screen shows.
std::string Cp866ToUtf8(std::string_view bytes);

// Code page 866 text for a terminal or a log: as Cp866ToUtf8, but control bytes stay controls.
std::string Cp866TextToUtf8(std::string_view bytes);

// Text as code page 866 bytes; characters the page lacks are left out.
std::string Utf8ToCp866(std::string_view text);

namespace cp866_detail {

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  constexpr std::string_view View() const { return {bytes, N - 1}; }
};

template <std::size_t N>
constexpr std::size_t CodePointCount(const Utf8Literal<N>& literal) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < N - 1; ++count) DecodeUtf8(literal.View(), position);
  return count;
}

template <Utf8Literal Literal>
struct Converted {
  static constexpr std::array<char, CodePointCount(Literal) + 1> bytes = [] {
    std::array<char, CodePointCount(Literal) + 1> out{};
    std::size_t position = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
      const int byte = Cp866FromUnicode(DecodeUtf8(Literal.View(), position));
      if (byte < 0) throw "character outside code page 866";
      out[i] = static_cast<char>(static_cast<unsigned char>(byte));
    }
    return out;
  }();
};

}  // namespace cp866_detail

// A program text written in UTF-8 in the source, as a zero-terminated code page 866 string made
// at compile time: cp866<"Режим">.
template <cp866_detail::Utf8Literal Literal>
inline constexpr const char* cp866 = cp866_detail::Converted<Literal>::bytes.data();

}  // namespace common
