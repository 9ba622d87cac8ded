// The command that converts the question files, as it is run on Unix.
#include "encode/encoder_texts.h"

namespace encode::encoder_texts {

const char* const ConvertCommand = "testencode --from=auto";

}  // namespace encode::encoder_texts
