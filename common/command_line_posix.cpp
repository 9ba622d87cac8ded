#include <string>

#include "common/command_line.h"

namespace common {

std::string WhereToReadMore(const char* program) { return std::string("The manual page: man ") + program + "\n"; }

}  // namespace common
