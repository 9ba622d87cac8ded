#include "textui/terminal/key_decoder.h"

#include <algorithm>

#include "common/text/cp866.h"
#include "textui/console/console.h"

namespace terminal {

using namespace common;
using namespace console;

namespace {

constexpr std::uint8_t EscByte = 0x1B;
// Longer than any key's sequence; a runaway sequence keeps only its start and its latest byte.
constexpr std::size_t LongestEscape = 32;
// The scan code a PC keyboard gives Ctrl-@, the only key whose character is the byte 0.
constexpr std::uint8_t ScanCtrlAt = 3;

DecodedKey Character(std::uint8_t code) { return {code, false}; }
DecodedKey Extended(std::int16_t scanCode) { return {static_cast<std::uint8_t>(scanCode), true}; }

struct Lookup {
  const KeySequence* exact = nullptr;
  bool longer = false;  // some known sequence goes on past these bytes
};

Lookup Find(const KeyDecoder& decoder, std::string_view bytes) {
  Lookup found;
  for (const KeySequence& sequence : decoder.sequences) {
    if (sequence.bytes == bytes) {
      if (found.exact == nullptr) found.exact = &sequence;
    } else if (sequence.bytes.size() > bytes.size() && sequence.bytes.compare(0, bytes.size(), bytes) == 0) {
      found.longer = true;
    }
  }
  return found;
}

enum class Shape { Continues, Complete, Broken };

// Strings a terminal sends unasked or in reply, of any length and any bytes: OSC (Esc ]), ended by
// BEL or by ST (Esc \\); DCS (Esc P), SOS (Esc X), PM (Esc ^) and APC (Esc _), ended by ST. While
// one is under way, the decoder holds its introducer, and an Esc that may begin its ST.
constexpr std::string_view StringIntroducers = "]PX^_";
constexpr std::uint8_t Bell = 0x07;

bool InControlString(std::string_view escape) {
  return escape.size() >= 2 && StringIntroducers.find(escape[1]) != std::string_view::npos;
}

// An X10 mouse report: Esc [ M and three bytes of any value (the buttons and the position, each
// offset by 32, so above 0x7E on a wide window).
constexpr std::string_view MouseReport = "\x1B[M";
constexpr std::size_t MouseReportLength = MouseReport.size() + 3;

bool InMouseReport(std::string_view escape) { return escape.starts_with(MouseReport); }

// The button byte of a report, as both forms give it (X10 offset by 32): the low two bits the
// button, 4 Shift, 8 Meta, 16 Ctrl, 32 a drag, 64 the wheel.
constexpr int ShiftHeld = 4, Dragged = 32, Wheel = 64;

std::optional<MouseEvent> MouseEventOf(int button, int column, int row, bool released) {
  if (released || button < 0 || button >= 128 || (button & (ShiftHeld | Dragged)) != 0) return std::nullopt;
  MouseAction action;
  if ((button & Wheel) != 0) {
    if ((button & 3) > 1) return std::nullopt;  // the wheel tilted sideways
    action = (button & 3) == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
  } else {
    if ((button & 3) != 0) return std::nullopt;  // the middle or the right button, or a release
    action = MouseAction::LeftPress;
  }
  return MouseEvent{action, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
}

// Esc [ M and the button, the column and the row, each a byte offset by 32.
std::optional<MouseEvent> X10MouseEvent(std::string_view report) {
  const auto value = [&report](std::size_t at) { return static_cast<std::uint8_t>(report[at]) - 32; };
  return MouseEventOf(value(3), value(4), value(5), false);
}

// Esc [ < button ; column ; row, then M for a press or m for a release, each number in decimal.
std::optional<MouseEvent> SgrMouseEvent(std::string_view escape) {
  constexpr std::string_view Start = "\x1B[<";
  if (!escape.starts_with(Start) || (escape.back() != 'M' && escape.back() != 'm')) return std::nullopt;
  int numbers[3] = {};
  int count = 0;
  bool digits = false;
  for (std::size_t at = Start.size(); at + 1 < escape.size(); ++at) {
    const char c = escape[at];
    if (c == ';' && digits && count < 2) {
      ++count;
      digits = false;
    } else if (c >= '0' && c <= '9') {
      // Past the largest window any terminal has, a number only needs to stay off the screen.
      numbers[count] = std::min(numbers[count] * 10 + (c - '0'), 32767);
      digits = true;
    } else {
      return std::nullopt;
    }
  }
  if (count != 2 || !digits) return std::nullopt;
  return MouseEventOf(numbers[0], numbers[1], numbers[2], escape.back() == 'm');
}

void PushMouse(std::optional<MouseEvent> mouse, std::vector<DecodedKey>& keys) {
  if (mouse) keys.push_back({0, false, mouse});
}

// Where an escape sequence stands after its latest byte, by the forms terminals use: CSI (Esc [,
// parameters and intermediates, a final byte), SS3 (Esc O, optional parameters, a final byte), the
// Linux console's Esc [ [ and one letter, and Esc with one character (a key held with Alt). A
// control byte or a byte above 0x7E cannot stand inside a sequence: it breaks it.
Shape ShapeOf(std::string_view escape) {
  const auto last = static_cast<std::uint8_t>(escape.back());
  if (escape.size() == 2)
    return last == '[' || last == 'O' || InControlString(escape) ? Shape::Continues : Shape::Complete;
  if (escape == MouseReport) return Shape::Continues;
  if (last < 0x20 || last > 0x7E) return Shape::Broken;
  const bool csi = escape[1] == '[';
  if (csi && escape.size() == 3 && last == '[') return Shape::Continues;
  if (csi && escape.size() == 4 && escape[2] == '[') return Shape::Complete;
  return last >= 0x40 ? Shape::Complete : Shape::Continues;
}

void FinishUtf8(KeyDecoder& decoder, std::vector<DecodedKey>& keys) {
  const char32_t code = decoder.utf8Code;
  const char32_t shortest = decoder.utf8Length == 2 ? 0x80 : decoder.utf8Length == 3 ? 0x800 : 0x10000;
  const bool valid = code >= shortest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
  if (valid && !decoder.utf8Dropped) {
    const int byte = Cp866FromUnicode(code);
    if (byte >= 0x80) keys.push_back(Character(static_cast<std::uint8_t>(byte)));
  }
  decoder.utf8Dropped = false;
}

void StartUtf8(KeyDecoder& decoder, std::uint8_t lead) {
  const int length = lead >= 0xC2 && lead <= 0xDF   ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 0;
  if (length == 0) {
    decoder.utf8Dropped = false;
    return;
  }
  decoder.utf8Length = length;
  decoder.utf8Missing = length - 1;
  decoder.utf8Code = lead & (0x7F >> length);
}

void FeedCharacterByte(KeyDecoder& decoder, std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (decoder.utf8Missing > 0) {
    if ((byte & 0xC0) == 0x80) {
      decoder.utf8Code = (decoder.utf8Code << 6) | (byte & 0x3F);
      if (--decoder.utf8Missing == 0) FinishUtf8(decoder, keys);
      return;
    }
    decoder.utf8Missing = 0;
    decoder.utf8Dropped = false;
  }
  if (byte >= 0x80) {
    StartUtf8(decoder, byte);
    return;
  }
  switch (byte) {
    case 0:
      keys.push_back(Extended(ScanCtrlAt));
      return;
    case 8:
    case 0x7F:
      keys.push_back(Character(KeyBackspace));
      return;
    case 10:
    case 13:
      keys.push_back(Character(KeyEnter));
      return;
    case EscByte:
      decoder.escape.assign(1, static_cast<char>(EscByte));
      return;
    default:
      keys.push_back(Character(byte));
  }
}

// Every byte of a control string is its text, up to the end; an Esc that does not end it begins a
// sequence of its own, as terminals take it.
void FeedControlStringByte(KeyDecoder& decoder, std::uint8_t byte, std::vector<DecodedKey>& keys) {
  const bool afterEsc = decoder.escape.size() == 3;
  if (afterEsc) {
    decoder.escape.clear();
    if (byte != '\\') {
      FeedKeyByte(decoder, EscByte, keys);
      FeedKeyByte(decoder, byte, keys);
    }
    return;
  }
  if (byte == EscByte) {
    decoder.escape += static_cast<char>(EscByte);
  } else if (byte == Bell && decoder.escape[1] == ']') {
    decoder.escape.clear();
  }
}

void FeedEscapeByte(KeyDecoder& decoder, std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (InControlString(decoder.escape)) {
    FeedControlStringByte(decoder, byte, keys);
    return;
  }
  if (InMouseReport(decoder.escape)) {
    decoder.escape += static_cast<char>(byte);
    if (decoder.escape.size() == MouseReportLength) {
      PushMouse(X10MouseEvent(decoder.escape), keys);
      decoder.escape.clear();
    }
    return;
  }
  if (decoder.escape.size() == 1) {
    if (byte == EscByte) {
      keys.push_back(Character(KeyEsc));
      return;
    }
    // Esc and then Enter, Tab or Backspace typed fast are two keys: no sequence has a control
    // byte after its Esc.
    if (byte < 0x20) {
      keys.push_back(Character(KeyEsc));
      decoder.escape.clear();
      FeedKeyByte(decoder, byte, keys);
      return;
    }
    if (byte >= 0x80) {
      decoder.escape.clear();
      decoder.utf8Dropped = true;
      FeedCharacterByte(decoder, byte, keys);
      return;
    }
  }
  if (decoder.escape.size() < LongestEscape) {
    decoder.escape += static_cast<char>(byte);
  } else {
    decoder.escape.back() = static_cast<char>(byte);
  }
  const Lookup found = Find(decoder, decoder.escape);
  if (found.longer) return;
  if (found.exact != nullptr) {
    keys.push_back(found.exact->key);
    decoder.escape.clear();
    return;
  }
  switch (ShapeOf(decoder.escape)) {
    case Shape::Continues:
      return;
    case Shape::Complete:
      PushMouse(SgrMouseEvent(decoder.escape), keys);
      decoder.escape.clear();
      return;
    case Shape::Broken:
      decoder.escape.clear();
      FeedKeyByte(decoder, byte, keys);
      return;
  }
}

}  // namespace

std::vector<KeySequence> CommonKeySequences() {
  std::vector<KeySequence> sequences;
  const auto add = [&sequences](std::string bytes, DecodedKey key) { sequences.push_back({"\x1B" + bytes, key}); };
  for (const char* introducer : {"[", "O"}) {
    const std::string start = introducer;
    add(start + "A", Extended(ScanUp));
    add(start + "B", Extended(ScanDown));
    add(start + "C", Extended(ScanRight));
    add(start + "D", Extended(ScanLeft));
    add(start + "H", Extended(ScanHome));
    add(start + "F", Extended(ScanEnd));
  }
  add("[1~", Extended(ScanHome));
  add("[7~", Extended(ScanHome));
  add("[4~", Extended(ScanEnd));
  add("[8~", Extended(ScanEnd));
  add("[2~", Extended(ScanIns));
  add("[3~", Extended(ScanDel));
  add("[5~", Extended(ScanPgUp));
  add("[6~", Extended(ScanPgDn));
  // F1 to F10: Esc O P to S and Esc [ 11~ to 14~ for the first four, Esc [ [ A to E on the Linux
  // console for the first five, then Esc [ 15~, 17~ to 21~.
  for (int key = 0; key < 4; ++key) {
    add(std::string("O") + static_cast<char>('P' + key), Extended(static_cast<std::int16_t>(ScanF1 + key)));
    add("[" + std::to_string(11 + key) + "~", Extended(static_cast<std::int16_t>(ScanF1 + key)));
  }
  for (int key = 0; key < 5; ++key)
    add(std::string("[[") + static_cast<char>('A' + key), Extended(static_cast<std::int16_t>(ScanF1 + key)));
  const int fromF5[] = {15, 17, 18, 19, 20, 21};
  for (int key = 0; key < 6; ++key)
    add("[" + std::to_string(fromF5[key]) + "~", Extended(static_cast<std::int16_t>(ScanF1 + 4 + key)));
  // The numeric keypad in application mode: digits Esc O p to y, and its signs and Enter.
  for (int digit = 0; digit < 10; ++digit)
    add(std::string("O") + static_cast<char>('p' + digit), Character(static_cast<std::uint8_t>('0' + digit)));
  add("On", Character('.'));
  add("Ol", Character(','));
  add("Ok", Character('+'));
  add("Om", Character('-'));
  add("Oj", Character('*'));
  add("Oo", Character('/'));
  add("OX", Character('='));
  add("OM", Character(KeyEnter));
  return sequences;
}

KeyDecoder MakeKeyDecoder(const std::vector<KeySequence>& terminalSequences) {
  KeyDecoder decoder;
  for (const KeySequence& sequence : terminalSequences)
    if (sequence.bytes.size() >= 2 && sequence.bytes[0] == static_cast<char>(EscByte))
      decoder.sequences.push_back(sequence);
  for (KeySequence& sequence : CommonKeySequences()) {
    if (Find(decoder, sequence.bytes).exact == nullptr) decoder.sequences.push_back(std::move(sequence));
  }
  return decoder;
}

void FeedKeyByte(KeyDecoder& decoder, std::uint8_t byte, std::vector<DecodedKey>& keys) {
  if (decoder.escape.empty()) {
    FeedCharacterByte(decoder, byte, keys);
  } else {
    FeedEscapeByte(decoder, byte, keys);
  }
}

bool EscapeIncomplete(const KeyDecoder& decoder) { return !decoder.escape.empty(); }

void ExpireEscape(KeyDecoder& decoder, std::vector<DecodedKey>& keys) {
  if (decoder.escape.empty()) return;
  if (decoder.escape.size() == 1) {
    keys.push_back(Character(KeyEsc));
  } else if (const Lookup found = Find(decoder, decoder.escape); found.exact != nullptr) {
    keys.push_back(found.exact->key);
  }
  decoder.escape.clear();
}

}  // namespace terminal
