/*
 * Reads each corpus on the first call that asks for it and keeps it in a function-local static, so
 * later calls return the same vector without reading again.
 */
#include "tests/common/text/charset_corpus.h"

namespace corpus {

const std::vector<CorpusFile>& CharsetCorpus() {
  static const std::vector<CorpusFile> files = ReadCorpus(CHARSET_CORPUS_DIR "/charset.corpus");
  return files;
}

const std::vector<CorpusFile>& RussianTextCorpus() {
  static const std::vector<CorpusFile> files = ReadCorpus(CHARSET_CORPUS_DIR "/russian.corpus");
  return files;
}

const std::vector<CorpusFile>& ForeignTextCorpus() {
  static const std::vector<CorpusFile> files = ReadCorpus(CHARSET_CORPUS_DIR "/foreign.corpus");
  return files;
}

}  // namespace corpus
