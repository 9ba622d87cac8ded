/*
 * Pairs the byte strings the loaded terminfo entry gives for the cursor, editing and function keys
 * and keypad Enter with the key codes the decoder is to report; tigetstr reads the current entry,
 * so one must be loaded before the call.
 */
#include "textui/terminal/terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include "textui/console/console.h"

namespace terminal {

using namespace console;

std::vector<KeySequence> TerminfoKeySequences() {
  struct Capability {
    const char* name;
    DecodedKey key;
  };
  const auto extended = [](std::int16_t scanCode) { return DecodedKey{static_cast<std::uint8_t>(scanCode), true}; };
  // Function keys count up from ScanF1, so kf10 gives ScanF1 + 9; kent alone is a plain character,
  // hence its false flag.
  const Capability capabilities[] = {
      {"kcuu1", extended(ScanUp)},
      {"kcud1", extended(ScanDown)},
      {"kcub1", extended(ScanLeft)},
      {"kcuf1", extended(ScanRight)},
      {"khome", extended(ScanHome)},
      {"kend", extended(ScanEnd)},
      {"kpp", extended(ScanPgUp)},
      {"knp", extended(ScanPgDn)},
      {"kich1", extended(ScanIns)},
      {"kdch1", extended(ScanDel)},
      {"kf1", extended(ScanF1)},
      {"kf2", extended(ScanF1 + 1)},
      {"kf3", extended(ScanF1 + 2)},
      {"kf4", extended(ScanF1 + 3)},
      {"kf5", extended(ScanF1 + 4)},
      {"kf6", extended(ScanF1 + 5)},
      {"kf7", extended(ScanF1 + 6)},
      {"kf8", extended(ScanF1 + 7)},
      {"kf9", extended(ScanF1 + 8)},
      {"kf10", extended(ScanF1 + 9)},
      {"kent", DecodedKey{static_cast<std::uint8_t>(KeyEnter), false}},
  };
  std::vector<KeySequence> sequences;
  for (const Capability& capability : capabilities) {
    const char* bytes = tigetstr(capability.name);
    // A key the terminal does not describe is left out, so the result can be shorter than the
    // table, even empty.
    if (bytes != nullptr && bytes != reinterpret_cast<char*>(-1)) sequences.push_back({bytes, capability.key});
  }
  return sequences;
}

}  // namespace terminal
