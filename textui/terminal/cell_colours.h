#pragma once
// How a PC text attribute looks on a terminal, and the terminal's colour pairs it is drawn with.

#include <cstdint>
#include <vector>

namespace terminal {

struct CellLook {
  int foreground;  // terminal colour numbers; -1 on a terminal without colours
  int background;
  bool bold;  // a bright foreground where the terminal has fewer than 16 colours, or no colours
  bool blink;
  bool reverse;  // only without colours: a background lighter than the foreground
  bool hidden;   // the foreground is the background: the cell shows as a blank
};

// The PC attribute (foreground in bits 0-3, background in bits 4-6, blink in bit 7) on a terminal
// with colourCount colours: PC colour order turned into the terminal's (PC blue 1 is colour 4,
// PC red 4 is colour 1, and so are cyan and brown swapped), bright foregrounds as colours 8 to 15
// given 16 colours or more, else as bold.
CellLook LookOfAttribute(std::uint8_t attribute, int colourCount);

// The colour pairs of a terminal, defined as cells need them and taken back when no cell on the
// screen uses them any more. Pair 0 stands for the terminal's own default colours and is never
// used, so that black is always black.
struct ColourPairs {
  struct Pair {
    int foreground = -1;  // -1 while undefined
    int background = -1;
    int cells = 0;  // cells on the screen drawn with it
    unsigned long lastUse = 0;
  };
  std::vector<Pair> pairs;  // pairs[i] is terminal pair i + 1
  unsigned long uses = 0;
};

// The pairs of a terminal that has terminalPairs of them, pair 0 included; no more are kept than
// 16 foregrounds on 8 backgrounds need.
ColourPairs MakeColourPairs(int terminalPairs);

struct PairChoice {
  int pair;     // 0 when there are no pairs at all
  bool define;  // the terminal must be told the pair's colours first

  bool operator==(const PairChoice&) const = default;
};

// A pair for one more cell: the pair of these colours, else a pair no cell uses (an undefined one
// first, then the one left unused longest), else, with every pair on the screen, one with the same
// background. foreground may be -1 for a cell that only shows its background.
PairChoice TakePair(ColourPairs& pairs, int foreground, int background);
// A cell drawn with pair no longer is.
void ReleasePair(ColourPairs& pairs, int pair);

}  // namespace terminal
