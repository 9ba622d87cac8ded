#include "setup/topic_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>

#include "common/files/dos_file_name.h"
#include "common/files/encoded_twin.h"
#include "common/files/input_file.h"
#include "common/text/charset_recogniser.h"
#include "common/topic_catalogue.h"
#include "setup/question_count.h"

namespace setup {

using namespace common;

namespace {

// The blocks of the question file and of its twin, kept from one topic to the next, so that a
// course of many files takes its memory once.
std::string TextBlock, TwinBlocks;

// The name is taken, if only by a link that leads nowhere: such a file is there but cannot be read.
bool Taken(const std::string& name) {
  std::error_code error;
  const auto type = std::filesystem::symlink_status(name, error).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

// Reads up to size bytes more onto the end of bytes, which it resizes to what was read. False after
// a read error, with errno set.
bool ReadBlock(std::FILE* stream, std::string& bytes, std::size_t size) {
  const std::size_t start = bytes.size();
  bytes.resize(start + size);
  bytes.resize(start + std::fread(bytes.data() + start, 1, size, stream));
  if (std::ferror(stream) == 0) return true;
  if (errno == 0) errno = EIO;
  return false;
}

struct ClosesFile {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using OpenFile = std::unique_ptr<std::FILE, ClosesFile>;

// The decoded twin as far as a comparison has asked for it, from the first byte still needed on.
struct TwinWindow {
  OpenFile stream;
  std::string& bytes = TwinBlocks;
  std::uint64_t start = 0;  // the offset in the twin of bytes[0]
  bool ended = false;
  int error = 0;
};

// One text compared with the decoded twin, block by block.
struct TwinMatch {
  std::uint64_t position = 0;  // the text's bytes so far
  bool equal = true;
};

std::uint64_t WindowEnd(const TwinWindow& window) { return window.start + window.bytes.size(); }

void FillWindow(TwinWindow& window, std::uint64_t end) {
  while (WindowEnd(window) < end && !window.ended && window.error == 0) {
    const std::size_t filled = window.bytes.size();
    errno = 0;
    if (!ReadBlock(window.stream.get(), window.bytes, QuestionFileBlockBytes)) window.error = errno;
    else if (window.bytes.size() - filled < QuestionFileBlockBytes) window.ended = true;
    DecodeTwinBytes(window.bytes.data() + filled, window.bytes.size() - filled);
  }
}

void MatchTwin(TwinWindow& window, TwinMatch& match, std::string_view text) {
  if (match.equal && !text.empty()) {
    FillWindow(window, match.position + text.size());
    match.equal = WindowEnd(window) >= match.position + text.size() &&
                  std::memcmp(window.bytes.data() + (match.position - window.start), text.data(), text.size()) == 0;
  }
  match.position += text.size();
}

// Whether the whole twin is the text: nothing of it after the text's last byte.
bool TwinEndsWith(TwinWindow& window, const TwinMatch& match) {
  if (!match.equal) return false;
  FillWindow(window, match.position + 1);
  return WindowEnd(window) == match.position && window.error == 0;
}

// Lets go of the twin's bytes that no comparison still needs. The text as it is and the text
// converted can both match the twin only while they agree byte for byte, which a file stops
// doing at its first letter outside ASCII, so the window stays within a few blocks; a file made
// to keep both alive longer loses the comparison that lags.
void ReleaseWindow(TwinWindow& window, TwinMatch& asItIs, TwinMatch& converted) {
  constexpr std::size_t WindowLimit = 8 * QuestionFileBlockBytes;
  if (asItIs.equal && converted.equal && window.bytes.size() > WindowLimit)
    (asItIs.position < converted.position ? asItIs : converted).equal = false;
  std::uint64_t needed = WindowEnd(window);
  for (const TwinMatch* match : {&asItIs, &converted})
    if (match->equal) needed = std::min(needed, match->position);
  if (needed == WindowEnd(window)) window.bytes.clear();
  else window.bytes.erase(0, static_cast<std::size_t>(needed - window.start));
  window.start = needed;
}

// The question file's bytes, a block at a time, through the count and the two comparisons with
// the twin. The questions are counted in the text the test reads: the file converted from a set
// surely recognised, else its own bytes; the twin is compared with the file as it is and as
// converted from its likeliest set, which for a doubtful file is another text than the counted.
struct QuestionFileScan {
  QuestionText counted, likeliest;
  QuestionTally tally;
  TwinWindow twin;
  TwinMatch asItIs, converted;
};

bool Converting(const QuestionFileScan& scan) { return scan.likeliest.charset != Charset::Cp866; }
bool CountedApart(const QuestionFileScan& scan) { return scan.counted.charset != scan.likeliest.charset; }

void ScanTexts(QuestionFileScan& scan, std::string_view counted, std::string_view converted) {
  if (scan.twin.stream != nullptr && Converting(scan)) MatchTwin(scan.twin, scan.converted, converted);
  TallyQuestions(scan.tally, counted);
}

void ScanBlock(QuestionFileScan& scan, std::string_view block) {
  if (scan.twin.stream != nullptr) MatchTwin(scan.twin, scan.asItIs, block);
  const std::string_view counted = QuestionTextOf(scan.counted, block);
  ScanTexts(scan, counted, CountedApart(scan) ? QuestionTextOf(scan.likeliest, block) : counted);
  if (scan.twin.stream != nullptr) ReleaseWindow(scan.twin, scan.asItIs, scan.converted);
}

void FinishScan(QuestionFileScan& scan) {
  const std::string_view counted = FinishQuestionText(scan.counted);
  ScanTexts(scan, counted, CountedApart(scan) ? FinishQuestionText(scan.likeliest) : counted);
}

TwinState CompareWithTwin(QuestionFileScan& scan) {
  if (scan.twin.error == 0 && TwinEndsWith(scan.twin, scan.asItIs)) return TwinState::UpToDate;
  const QuestionText& converted = CountedApart(scan) ? scan.likeliest : scan.counted;
  const bool convertedWhole = scan.twin.error == 0 && Converting(scan) && converted.converter.complete &&
                              TwinEndsWith(scan.twin, scan.converted);
  if (scan.twin.error != 0) return TwinState::Unreadable;
  return convertedWhole ? TwinState::Converted : TwinState::OutOfDate;
}

// errno of a read error of the question file, 0 when it was read to its end.
int ScanQuestionFile(TopicFiles& files, std::FILE* text) {
  // The set is known once recognition has seen what it looks at, read in one.
  std::string& block = TextBlock;
  block.clear();
  errno = 0;
  if (!ReadBlock(text, block, RecognitionBytes)) return errno;
  bool more = block.size() == RecognitionBytes;
  QuestionFileScan scan;
  scan.twin.bytes.clear();
  const CharsetRecognition recognition = RecogniseCharset(block);
  files.charset = recognition.charset;
  files.charsetCertain = recognition.certain;
  StartQuestionText(scan.counted, CountedCharset(recognition));
  StartQuestionText(scan.likeliest, recognition.charset);
  scan.converted.equal = Converting(scan);
  if (files.hasTwin) {
    scan.twin.stream.reset(OpenInputFile(files.twinName.c_str()));
    if (scan.twin.stream == nullptr) scan.twin.error = errno;
  }
  ScanBlock(scan, block);
  int error = 0;
  while (more) {
    block.clear();
    if (!ReadBlock(text, block, QuestionFileBlockBytes)) {
      error = errno;
      break;
    }
    more = block.size() == QuestionFileBlockBytes;
    ScanBlock(scan, block);
  }
  if (error == 0) {
    FinishScan(scan);
    files.count = TalliedCount(scan.tally);
    if (files.hasTwin) files.twin = CompareWithTwin(scan);
    files.twinReadError = scan.twin.error;
  }
  return error;
}

// errno of a read error of the twin, 0 when it was read to its end.
int CountDecodedTwin(TopicFiles& files) {
  const OpenFile twin(OpenInputFile(files.twinName.c_str()));
  if (twin == nullptr) return errno;
  QuestionTally tally;
  std::string& block = TextBlock;
  errno = 0;
  do {
    block.clear();
    if (!ReadBlock(twin.get(), block, QuestionFileBlockBytes)) return errno;
    DecodeTwinBytes(block.data(), block.size());
    TallyQuestions(tally, block);
  } while (block.size() == QuestionFileBlockBytes && !tally.ended);
  files.count = TalliedCount(tally);
  return 0;
}

}  // namespace

TopicFiles InspectTopic(int topic) {
  TopicFiles files;
  const std::string stem = TopicCatalogue.stems[topic];
  files.textName = FindDosFileName(stem + ".txt");
  files.hasText = Taken(files.textName);
  files.twinName = files.hasText ? EncodedTwinName(files.textName) : FindDosFileName(stem + ".tst");
  files.hasTwin = Taken(files.twinName);
  if (files.hasText) {
    const OpenFile text(OpenInputFile(files.textName.c_str()));
    if (text == nullptr) {
      files.readError = errno;
      return files;
    }
    // A file is read in blocks of fixed size, but memory may be short even for those.
    try {
      files.readError = ScanQuestionFile(files, text.get());
    } catch (const std::bad_alloc&) {
      files.readError = ENOMEM;
    }
    if (files.readError != 0) files.count = -1;
  } else if (files.hasTwin) {
    try {
      files.twinReadError = CountDecodedTwin(files);
    } catch (const std::bad_alloc&) {
      files.twinReadError = ENOMEM;
    }
    if (files.twinReadError != 0) files.twin = TwinState::Unreadable;
  }
  return files;
}

}  // namespace setup
