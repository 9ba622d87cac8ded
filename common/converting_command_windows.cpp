/*
 * Names the batch file first, its Russian word passed through cp866.
 */
#include "common/converting_command.h"

#include "common/text/cp866.h"

namespace common {

const char* const ConvertingCommand = cp866<"encode-converting.cmd (или testencode --from=auto)">;

}  // namespace common
