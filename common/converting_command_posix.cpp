/*
 * Gives the advice as the bare command, whose ASCII letters code page 866 leaves unchanged.
 */
#include "common/converting_command.h"

namespace common {

const char* const ConvertingCommand = "testencode --from=auto";

}  // namespace common
