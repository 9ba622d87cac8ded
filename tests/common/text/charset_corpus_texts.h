#pragma once
// The corpora of question files made afresh, as the program that writes them into the build
// folder makes them once a build: iconv over the sample course, over generated questions and
// over the sentences of the catalogues and manual pages Debian installs.

#include <vector>

#include "tests/common/text/charset_corpus.h"

namespace corpus {

std::vector<CorpusFile> MakeCharsetCorpus();
std::vector<CorpusFile> MakeRussianTextCorpus();
std::vector<CorpusFile> MakeForeignTextCorpus();

}  // namespace corpus
