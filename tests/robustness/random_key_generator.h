#pragma once
// The keys of the random-key run: drawn at each place of the program mostly from those the place
// knows, so that the run gets deep into the program, and always some of everything, noise
// included. One generator of random numbers serves the keys and everything else the run draws,
// so that a seed repeats a run exactly.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "textui/console/console_device.h"

#include "tests/robustness/random_key_run.h"

namespace random_keys {

class KeyGenerator {
 public:
  explicit KeyGenerator(std::uint64_t seed);
  // A key as ReadKey gives it: one byte, or 0 and a second byte.
  std::string Draw(KeyPlace place);
  // Now and then, in place of a key, a click or a turn of the wheel that does at the place what the
  // key does there: the wheel for Up and Down, a click on the key's hint in the status line, a
  // click anywhere for the key a box or the title screen waits for. None for most keys.
  std::optional<console::MouseEvent> MouseInPlaceOf(KeyPlace place, const std::string& key);
  // Now and then a click or a turn of the wheel that does nothing at the place.
  std::optional<console::MouseEvent> IdleMouse(KeyPlace place);
  // A number from low to high, both included.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  std::mt19937_64 random_;
  std::array<std::discrete_distribution<int>, KeyPlaceCount> draws_;
};

// A key as the run's report names it: "Enter", "Up", "'a'", "0x07", "0 then 0x99".
std::string KeyName(const std::string& bytes);
bool IsExtended(const std::string& key, std::int16_t scan);

}  // namespace random_keys
