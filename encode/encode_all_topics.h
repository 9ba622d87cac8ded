#pragma once
// The whole of testencode: for each topic of the catalogue, in order, whose N.txt is in the
// current directory, N.tst is written beside it, encoded.

#include <string>
#include <string_view>

#include "common/text/charset.h"
#include "encode/progress_output.h"

namespace encode {

// What the question files are taken as: by default their bytes are encoded as they are, and a
// file that looks like another set than code page 866 gets a warning; with --from each file is
// first converted to code page 866, from the set it is recognised as or from the one given.
struct SourceCharset {
  bool convert = false;
  bool recognise = false;  // --from=auto
  common::Charset charset = common::Charset::Cp866;
};

// The set --from=NAME names: "auto", or any name of a set in the table of character sets, in any
// case; false when NAME is none of them.
bool ParseSourceCharset(std::string_view name, SourceCharset& source);

// Encodes every topic, each N.tst whole or not at all: a topic that fails keeps its previous
// N.tst (or none) and is reported, and the others are still encoded. A topic without N.txt is
// passed over without a word. A file that cannot be converted without loss is one that fails.
// True when every N.txt there is was encoded.
//
// With a folder to write into (--to=FOLDER), each N.tst goes there instead, and test.ini with
// them, copied; the folder is made where it is missing, one level, and never one that holds the
// current folder. A plain N.txt lying there, and an N.tst there of a topic without N.txt that
// test.ini marks, make the run fail: the test program would show them. A folder that is the
// current one is no other folder.
bool EncodeAllTopics(const EncoderOutput& output, const SourceCharset& source = {}, const std::string& to = {});

}  // namespace encode
