#pragma once
// The terminals the programs are run under and the bytes each sends for a key.

#include <array>
#include <ostream>
#include <string>
#include <vector>

enum class Key { Enter, Esc, Backspace, Tab, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };
inline constexpr int KeyCount = static_cast<int>(Key::F1) + 1;

const char* KeyName(Key key);

// Where a terminal's key sequences come from. The emulator encodes keys as an xterm does, in the
// cursor-key mode the program has set; the other terminals send the strings of their terminfo
// entry, which is what they send once the program has asked for keypad mode.
enum class KeySource { Emulator, Terminfo };

struct TerminalProfile {
  std::string term;
  KeySource keys;
};

inline void PrintTo(const TerminalProfile& profile, std::ostream* out) { *out << "TERM=" << profile.term; }

// xterm-256color, xterm (8 colours), linux, screen and tmux-256color.
const std::vector<TerminalProfile>& TerminalProfiles();

// The terminfo strings of a TERM for every key; false with a reason when the entry is missing or
// lacks a key.
bool TerminfoKeys(const std::string& term, std::array<std::string, KeyCount>& keys, std::string& error);

// The colour pairs of a TERM's entry, pair 0 included; 0 when the entry is missing or has none.
int TerminfoPairs(const std::string& term);
