#pragma once
// How a message is laid out in lines. A message says what happened (the fact) and, where the
// teacher can do something, what to do (the advice). Both programs lay out every message so:
//
//   testencode: 1.txt: похоже, файл в кодировке UTF-8; программа "ТЕСТ" покажет его неверно
//     перекодируйте: testencode --from=auto
//
// The fact's leading spaces are its indent ("  тема 1: ..." of a --check report keeps its two);
// the advice stands on a line of its own, two spaces further in, and every line a long fact or
// advice wraps onto is indented as the advice is. Texts are UTF-8; common::WriteMessage
// (common/files/output_stream.h) writes a message laid out for the stream it goes to.

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The columns a terminal gives one character: none for a mark that joins the character before
// it, two for a wide one (CJK, Hangul, emoji), one for any other.
std::size_t CharacterColumns(char32_t character);
// The columns of UTF-8 text on a terminal; a byte outside well-formed UTF-8 counts as one.
std::size_t TextColumns(std::string_view utf8Text);

// The message's lines, each ended by "\n"; no advice line when advice is empty.
// - width 0 (output into a file or a pipe): the fact on one line and the advice on the next,
//   whatever their length, so that a script reads one line a fact.
// - width > 0 (a terminal or a console window): no line wider than width columns. Text wraps at
//   the last space that fits; a word longer than a whole line (a long name) starts a line of its
//   own and breaks where that line ends.
std::string LayOutMessage(std::string_view fact, std::string_view advice, std::size_t width);

}  // namespace common
