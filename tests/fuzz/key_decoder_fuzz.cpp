// Terminal bytes of any kind through the key decoder, with the escape delay running out after any
// of them. The input is pairs of bytes: the byte the terminal sends, then a byte whose lowest bit
// says that the delay ran out after it. Every key that comes out is one the console knows, no byte
// gives more than one key of its own (an Esc that waited for it may come out before it), a
// printable byte outside a sequence is itself, a byte inside a string the terminal sends (OSC,
// DCS, SOS, PM, APC) makes no key, unless it follows an Esc that did not end the string, a byte
// inside an X10 mouse report makes at most a mouse event, every mouse event is a click of the left
// button or the wheel at a position a report can give, and an unfinished sequence never grows past
// the longest a key has.

#include <set>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "textui/console/console.h"
#include "textui/terminal/key_decoder.h"

using namespace console;
using namespace terminal;

namespace {

// Sequences a terminal's description may give, some of them the common ones with other meanings.
const std::vector<KeySequence> TerminalSequences = {
    {"\x1bOA", {ScanUp, true}},   {"\x1bOB", {ScanDown, true}}, {"\x1b[A", {ScanDown, true}},
    {"\x1b[2~", {ScanIns, true}}, {"\x1b[Z", {15, true}},       {"\x1b[1;5A", {ScanPgUp, true}},
    {"\x1b", {ScanF1, true}},     {"q", {ScanDel, true}},
};

std::set<std::uint8_t> KnownScanCodes() {
  std::set<std::uint8_t> codes;
  for (const KeySequence& sequence : CommonKeySequences())
    if (sequence.key.extended) codes.insert(sequence.key.code);
  for (const KeySequence& sequence : TerminalSequences)
    if (sequence.key.extended) codes.insert(sequence.key.code);
  codes.insert(3);  // Ctrl-@, the byte 0
  return codes;
}

const std::set<std::uint8_t> ScanCodes = KnownScanCodes();
constexpr std::size_t LongestUnfinished = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder = MakeKeyDecoder(TerminalSequences);
  std::vector<DecodedKey> keys;
  for (std::size_t at = 0; at < size; at += 2) {
    const std::uint8_t byte = data[at];
    const bool delayRunsOut = at + 1 < size && (data[at + 1] & 1) != 0;
    const bool plain = !EscapeIncomplete(decoder) && decoder.utf8Missing == 0;
    const std::string_view escape = decoder.escape;
    const bool insideString = escape.size() == 2 && std::string_view("]PX^_").find(escape[1]) != std::string_view::npos;
    const bool insideReport = escape.starts_with("\x1b[M");
    const std::size_t before = keys.size();
    FeedKeyByte(decoder, byte, keys);
    FUZZ_CHECK(keys.size() <= before + 1 ||
               (keys.size() == before + 2 && keys[before] == (DecodedKey{static_cast<std::uint8_t>(KeyEsc), false})));
    if (plain && byte >= 0x20 && byte <= 0x7E) {
      FUZZ_CHECK(keys.size() == before + 1);
      FUZZ_CHECK(keys.back() == (DecodedKey{byte, false}));
    }
    if (insideString) FUZZ_CHECK(keys.size() == before);
    if (insideReport) FUZZ_CHECK(keys.size() == before || (keys.size() == before + 1 && keys.back().mouse));
    FUZZ_CHECK(decoder.escape.size() <= LongestUnfinished);
    if (delayRunsOut) {
      const std::size_t waiting = keys.size();
      ExpireEscape(decoder, keys);
      FUZZ_CHECK(keys.size() <= waiting + 1);
      FUZZ_CHECK(!EscapeIncomplete(decoder));
    }
  }
  for (const DecodedKey& key : keys) {
    if (key.mouse) {
      FUZZ_CHECK(key.code == 0 && !key.extended);
      FUZZ_CHECK(key.mouse->column >= -32 && key.mouse->row >= -32);  // X10 bytes below its offset of 32
      FUZZ_CHECK(key.mouse->action == MouseAction::LeftPress || key.mouse->action == MouseAction::WheelUp ||
                 key.mouse->action == MouseAction::WheelDown);
      continue;
    }
    // A character key of 0 would read as the start of an extended key.
    if (!key.extended) FUZZ_CHECK(key.code != 0);
    if (key.extended) FUZZ_CHECK(ScanCodes.count(key.code) == 1);
  }
  return 0;
}
