// The count over a stream of the GNU C library whose read fails in the middle of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "setup/question_count.h"

using namespace setup;

namespace {

// Gives before, fails one read with EIO, then would give after to whoever reads on.
struct FailingSource {
  std::string before, after;
  std::size_t given = 0;
  bool failed = false;
};

ssize_t ReadThenFail(void* cookie, char* buffer, std::size_t size) {
  auto& source = *static_cast<FailingSource*>(cookie);
  const std::string& part = source.failed ? source.after : source.before;
  if (!source.failed && source.given == part.size()) {
    source.failed = true;
    source.given = 0;
    errno = EIO;
    return -1;
  }
  const std::size_t count = std::min(size, part.size() - source.given);
  std::copy_n(part.data() + source.given, count, buffer);
  source.given += count;
  return static_cast<ssize_t>(count);
}

bool Always() { return true; }

std::string Questions(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "$question " + std::to_string(i) + "\r\n answer\r\n";
  return text;
}

}  // namespace

TEST(QuestionCountRead, AReadErrorEndsTheCountWithTheQuestionsReadBeforeIt) {
  // The count reads the first mebibyte in one, to recognise the set, then blocks of 128 KiB.
  constexpr std::size_t Head = 1024 * 1024, Block = 128 * 1024;
  const std::string questions = Questions(60000);
  const struct {
    const char* what;
    std::size_t bytesBefore;
  } cases[] = {
      {"within the first read", 1000},
      {"at the end of the first read", Head},
      {"in the third block after it, inside a line", Head + 2 * Block + Block / 2 + 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FailingSource source{questions.substr(0, c.bytesBefore), "$after\r\n$after\r\n"};
    std::FILE* stream = ::fopencookie(&source, "rb", cookie_io_functions_t{ReadThenFail, nullptr, nullptr, nullptr});
    ASSERT_NE(stream, nullptr);
    const std::int64_t questionsBefore = std::count(source.before.begin(), source.before.end(), '$');
    EXPECT_EQ(CountQuestionsRead(stream, Always), questionsBefore);
    EXPECT_TRUE(source.failed);
    EXPECT_EQ(source.given, 0u) << "read on after the failure";
    std::fclose(stream);
  }
}
