#pragma once
// Turns the bytes a terminal sends for keys into the keys of the PC keyboard as the console gives
// them: a character byte in code page 866, or an extended key by its scan code. Text comes in as
// UTF-8; keys without a character come as escape sequences, those of the terminal in use (from
// terminfo) and the common ones of the xterm, VT220 and Linux console families; clicks and the
// wheel come as mouse reports, in xterm's SGR form or its older X10 form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textui/console/console_device.h"

namespace terminal {

// A key, or with mouse a click of the left button or a turn of the wheel.
struct DecodedKey {
  std::uint8_t code;  // the character byte, or the scan code when extended
  bool extended;
  std::optional<console::MouseEvent> mouse = std::nullopt;

  bool operator==(const DecodedKey&) const = default;
};

struct KeySequence {
  std::string bytes;  // as the terminal sends it, beginning with Esc
  DecodedKey key;
};

struct KeyDecoder {
  std::vector<KeySequence> sequences;  // the terminal's first: they win over the common ones
  std::string escape;                  // an escape sequence begun and not yet complete
  char32_t utf8Code = 0;               // a UTF-8 character begun
  int utf8Missing = 0;                 // continuation bytes it still needs
  int utf8Length = 0;
  bool utf8Dropped = false;  // it came after a lone Esc (Alt with a letter): not a key
};

// The escape sequences that terminals of the xterm, VT220, rxvt and Linux console families send
// for the keys the console knows, in normal and in application mode, and for the numeric keypad
// in application mode.
std::vector<KeySequence> CommonKeySequences();

// A decoder that knows the terminal's own sequences (which win where they differ) and the common
// ones. Sequences that do not begin with Esc are left out: single bytes have fixed meanings.
KeyDecoder MakeKeyDecoder(const std::vector<KeySequence>& terminalSequences);

// Takes one byte from the terminal and appends the keys and mouse events it completes. Bytes that
// make neither are dropped: a character code page 866 lacks, malformed UTF-8, an escape sequence
// that stands for no key the console knows, a mouse report of another button, a release or a drag,
// one with Shift held, a string the terminal sends in reply or unasked (OSC, DCS, SOS, PM, APC):
// each is swallowed whole.
void FeedKeyByte(KeyDecoder& decoder, std::uint8_t byte, std::vector<DecodedKey>& keys);

// True while an escape sequence has begun and more bytes may complete it; a lone Esc is one.
bool EscapeIncomplete(const KeyDecoder& decoder);

// No byte came within the escape delay: a lone Esc is the Esc key, a known sequence that a longer
// one could have continued is its key, and the rest of an unfinished sequence is dropped.
void ExpireEscape(KeyDecoder& decoder, std::vector<DecodedKey>& keys);

}  // namespace terminal
