#pragma once
// The whole of testencode: for each topic of the catalogue, in order, whose N.txt is in the
// current directory, N.tst is written beside it, encoded.

#include "encode/progress_output.h"

namespace encode {

// Encodes every topic, each N.tst whole or not at all: a topic that fails keeps its previous
// N.tst (or none) and is reported, and the others are still encoded. A topic without N.txt is
// passed over without a word. True when every N.txt there is was encoded.
bool EncodeAllTopics(const EncoderOutput& output);

}  // namespace encode
