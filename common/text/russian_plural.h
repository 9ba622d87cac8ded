#pragma once
// Russian words after a number: 1 место, 3 места, 5 мест; 11 to 14 take the form of 5, 21 that of 1.

#include <cstdint>

namespace common {

constexpr const char* RussianPlural(std::uint64_t count, const char* one, const char* few, const char* many) {
  const std::uint64_t lastTwo = count % 100, last = count % 10;
  if (lastTwo >= 11 && lastTwo <= 14) return many;
  if (last == 1) return one;
  return last >= 2 && last <= 4 ? few : many;
}

}  // namespace common
