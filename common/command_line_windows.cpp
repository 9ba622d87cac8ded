#include <string>

#include "common/command_line.h"

namespace common {

std::string WhereToReadMore(const char*) { return "More in README-RU.txt, which comes with the programs.\n"; }

}  // namespace common
