// The command that converts the question files, as it is run on Windows: the batch file beside
// the programs does it with a double click.
#include "common/text/cp866.h"
#include "encode/encoder_texts.h"

namespace encode::encoder_texts {

const char* const ConvertCommand = common::cp866<"encode-converting.cmd (или testencode --from=auto)">;

}  // namespace encode::encoder_texts
