#pragma once
// What testsetup --check finds of one topic's files, its question file N.txt and its encoded twin
// N.tst. Each is read once, in blocks, the two side by side, so that a file of any size takes a few
// blocks of memory: the questions are counted in the text the test will read, the question file's
// character set is recognised, and the twin is compared with the question file both as it is and
// as converted to code page 866 from its likeliest set (as testencode --from=auto converts a file
// surely recognised, and --from= the set the teacher names).

#include <cstdint>
#include <string>

#include "common/text/charset.h"

namespace setup {

enum class TwinState { Missing, Unreadable, UpToDate, Converted, OutOfDate };

struct TopicFiles {
  std::string textName, twinName;  // as the encoder names them
  bool hasText = false, hasTwin = false;
  int readError = 0;      // errno of a question file that is there but cannot be read
  int twinReadError = 0;  // the same of the twin
  // The questions of N.txt in code page 866 as testencode writes it; without N.txt, of the
  // decoded twin, which is what the test reads. -1 when neither can be read.
  std::int64_t count = -1;
  common::Charset charset = common::Charset::Cp866;  // of N.txt; only the likeliest when not certain
  bool charsetCertain = true;
  TwinState twin = TwinState::Missing;  // against N.txt
};

// Topic index 0 to TopicCount - 1, in the current directory.
TopicFiles InspectTopic(int topic);

}  // namespace setup
