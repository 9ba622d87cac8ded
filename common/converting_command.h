#pragma once
// The command that converts the question files to code page 866 and encodes them, as messages of
// both programs advise it on the system they run on.

namespace common {

// In code page 866: "testencode --from=auto"; on Windows the batch file beside the programs
// first, which does it with a double click.
extern const char* const ConvertingCommand;

}  // namespace common
