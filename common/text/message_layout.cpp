/*
 * Lays a fact and its advice out as text lines, each ended by a line feed. LayOutMessage measures
 * the fact's indent and either joins the parts unwrapped or passes each to LayOutText, which cuts
 * it at spaces and feeds the words to Lines. Lines remembers the column reached and breaks before
 * a word that would pass the width.
 */
#include "common/text/message_layout.h"

#include "common/text/utf8.h"

namespace common {

namespace {

// The lines of one text, begun by first and continued after prefix, within width columns.
struct Lines {
  std::string& out;
  std::size_t width;
  std::string prefix;
  std::size_t column = 0;
  // Breaks happen only while this is true, so a prefix as wide as the line cannot cause endless
  // breaks.
  bool holdsWord = false;

  void Begin(std::string_view start) {
    out += start;
    column = TextColumns(start);
    holdsWord = false;
  }
  void Break() {
    out += '\n';
    Begin(prefix);
  }
  // A word too long for any line, character by character, each line filled to its end.
  void AppendBroken(std::string_view word) {
    for (std::size_t position = 0; position < word.size();) {
      const std::size_t start = position;
      const std::size_t columns = CharacterColumns(DecodeUtf8(word, position));
      // A wide character that finds one column left moves to the next line.
      if (holdsWord && column + columns > width) Break();
      out.append(word.substr(start, position - start));
      column += columns;
      holdsWord = true;
    }
  }
  void Append(std::string_view word) {
    const std::size_t columns = TextColumns(word);
    // The 1 is the joining space: at column 4 of 10, a word of 5 columns fits and one of 6 breaks.
    if (holdsWord && column + 1 + columns > width) Break();
    else if (holdsWord) {
      out += ' ';
      ++column;
    }
    // Still too long at the start of a line: with width 8 and a prefix of 2, 13 letters go out as
    // 6, 6 and 1.
    if (column + columns > width) return AppendBroken(word);
    out += word;
    column += columns;
    holdsWord = true;
  }
};

void LayOutText(std::string& out, std::string_view start, std::string_view text, std::string_view prefix,
                std::size_t width) {
  Lines lines{out, width, std::string(prefix)};
  lines.Begin(start);
  for (std::size_t position = 0;;) {
    const std::size_t space = text.find(' ', position);
    // Empty text gives one empty word, so start still gets its line.
    lines.Append(text.substr(position, space == std::string_view::npos ? std::string_view::npos : space - position));
    if (space == std::string_view::npos) break;
    position = space + 1;
  }
  out += '\n';
}

}  // namespace

std::size_t CharacterColumns(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F)) return 0;
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
                    (c >= 0x20000 && c <= 0x3FFFD);
  return wide ? 2 : 1;
}

std::size_t TextColumns(std::string_view utf8Text) {
  std::size_t columns = 0;
  for (std::size_t position = 0; position < utf8Text.size();)
    columns += CharacterColumns(DecodeUtf8(utf8Text, position));
  return columns;
}

std::string LayOutMessage(std::string_view fact, std::string_view advice, std::size_t width) {
  const std::size_t firstWord = fact.find_first_not_of(' ');
  const std::size_t indent = firstWord == std::string_view::npos ? 0 : firstWord;
  const std::string prefix(indent + 2, ' ');
  std::string out;
  // Wrapping at 0 would put each character on its own line.
  if (width == 0) {
    out.append(fact).append("\n");
    if (!advice.empty()) out.append(prefix).append(advice).append("\n");
    return out;
  }
  LayOutText(out, fact.substr(0, indent), fact.substr(indent), prefix, width);
  if (!advice.empty()) LayOutText(out, prefix, advice, prefix, width);
  return out;
}

}  // namespace common
