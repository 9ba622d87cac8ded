/*
 * Copies argv unchanged, program name included, and builds the line that points to the program's
 * manual page.
 */
#include <string>
#include <vector>

#include "common/command_line.h"

namespace common {

std::vector<std::string> ArgumentsAsTyped(int argc, char** argv) { return {argv, argv + argc}; }

std::string WhereToReadMore(const char* program, bool inRussian) {
  return std::string(inRussian ? "Подробнее: man " : "The manual page: man ") + program + "\n";
}

}  // namespace common
