/*
 * Hands arguments and output through as plain bytes with no conversion, and points the reader to
 * the manual page of the given program.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace common {

std::vector<std::string> ArgumentsAsTyped(int argc, char** argv) { return {argv, argv + argc}; }

void WriteLine(std::FILE* stream, const std::string& line) { std::fputs(line.c_str(), stream); }

std::string WhereToReadMore(const char* program) { return std::string("The manual page: man ") + program + "\n"; }

}  // namespace common
