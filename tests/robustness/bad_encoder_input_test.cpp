// The encoder over a question file of tens of megabytes, and over a directory it may not write or
// a disk that takes no more: an encoded file is there whole or the old one stays, and each
// failure is said.

#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "encode/encode_all_topics.h"
#include "tests/support/course_folder_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/permission_checks.h"
#include "tests/support/scratch_files.h"
#include "tests/support/screen_reader.h"
#include "tests/support/scripted_keys.h"

using namespace encode;
using namespace test_support;

namespace {

std::string Negated(const std::string& bytes) {
  std::string out(bytes.size(), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    out[i] = static_cast<char>((256 - static_cast<unsigned char>(bytes[i])) % 256);
  return out;
}

// Bytes of every value, NUL, Ctrl-Z and line ends among them, in no simple order.
std::string Varied(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>((i * 167 + i / 251) % 256);
  return bytes;
}

class EncoderPlacesTest : public CourseFolderFixture {
 protected:
  void SetUp() override {
    CourseFolderFixture::SetUp();
    output.progress = ScratchStream();
    output.errors = ScratchStream();
  }
  void TearDown() override {
    std::fclose(output.progress);
    std::fclose(output.errors);
    CourseFolderFixture::TearDown();
  }
  std::string Errors() { return StreamBytes(output.errors); }

  EncoderOutput output;
};

TEST_F(EncoderPlacesTest, AQuestionFileOfTensOfMegabytesIsEncodedWhole) {
  const std::string plain = Varied(24 * 1024 * 1024 + 37);
  WriteFile("12.txt", plain);
  EXPECT_TRUE(EncodeAllTopics(output));
  EXPECT_TRUE(ReadFile("12.tst") == Negated(plain));
  // Bytes of no text, encoded as they are and said so.
  EXPECT_EQ(Errors(),
            "testencode: 12.txt: кодировка не распознана уверенно, вероятнее всего кодовая страница 866; файл "
            "закодирован как есть\n"
            "  проверьте файл: он не похож на русский текст ни в одной кодировке\n"
            "testencode: закодирован 1 файл\n");
}

TEST_F(EncoderPlacesTest, ADirectoryItMayNotWriteKeepsTheOldEncodedFile) {
  if (!FileModesHold()) GTEST_SKIP() << "folders have no modes here";
  WriteFile("1.txt", "$new\r\n");
  WriteFile("1.tst", "old");
  ASSERT_EQ(::chmod(".", 0555), 0);
  bool encoded = true;
  {
    PermissionChecksEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    encoded = EncodeAllTopics(output);
  }
  ASSERT_EQ(::chmod(".", 0755), 0);
  EXPECT_FALSE(encoded);
  EXPECT_EQ(ReadFile("1.tst"), "old");
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"1.tst", "1.txt"}));
  EXPECT_NE(Errors().find("1.tst"), std::string::npos) << Errors();
}

TEST_F(EncoderPlacesTest, ADiskThatTakesNoMoreKeepsTheOldEncodedFileAndGoesOn) {
  if (!FileSizeLimitsExist()) GTEST_SKIP() << "no limit of file sizes here";
  WriteFile("1.txt", Varied(64 * 1024));
  WriteFile("1.tst", "old");
  WriteFile("2.txt", "$small");
  bool encoded = true;
  {
    const FileSizeLimit limit(16 * 1024);  // room for 2.tst, not for 1.tst
    ASSERT_TRUE(limit.Applied());
    encoded = EncodeAllTopics(output);
  }
  EXPECT_FALSE(encoded);
  EXPECT_EQ(ReadFile("1.tst"), "old");
  EXPECT_EQ(ReadFile("2.tst"), Negated("$small"));
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"1.tst", "1.txt", "2.tst", "2.txt"}));
  EXPECT_NE(Errors().find("1.tst"), std::string::npos) << Errors();
}

// An encoded twin that is, or leads to, a file the programs read, or a twin the run has written,
// would overwrite it: such a topic is refused, whatever link, name or case leads there, and the
// others are encoded.
TEST_F(EncoderPlacesTest, ATwinThatIsAFileItReadsIsRefusedAndTheRestGoOn) {
  enum class Link { Symbolic, Hard };
  const std::string question = "$1. Question\r\n&\r\n";
  const std::string settings = "0 0 0\n$1$1$30\n&&&&&&&&&&";
  const struct {
    const char* twin;
    const char* file;  // what the twin is made to be
    Link link;
    std::string kept;  // what that file holds after the run
  } cases[] = {
      {"1.tst", "1.txt", Link::Symbolic, question},    {"2.tst", "1.txt", Link::Symbolic, question},
      {"1.TST", "1.TXT", Link::Symbolic, question},    {"1.tst", "1.txt", Link::Hard, question},
      {"1.tst", "test.ini", Link::Symbolic, settings}, {"2.tst", "1.tst", Link::Symbolic, Negated(question)},
  };
  std::string notMade;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.twin) + (c.link == Link::Hard ? " = " : " -> ") + c.file);
    for (const std::string& name : DirectoryEntries()) std::filesystem::remove(name);
    WriteFile(std::string(c.file) == "1.TXT" ? "1.TXT" : "1.txt", question);
    WriteFile("2.txt", question);
    WriteFile("test.ini", settings);
    WriteFile("5.txt", "$fine");
    std::error_code error;
    if (c.link == Link::Hard) std::filesystem::create_hard_link(c.file, c.twin, error);
    else std::filesystem::create_symlink(c.file, c.twin, error);
    if (error) {
      notMade += std::string(c.twin) + ": " + error.message() + "; ";
      continue;
    }
    std::fclose(output.errors);
    output.errors = ScratchStream();
    EXPECT_FALSE(EncodeAllTopics(output));
    EXPECT_EQ(ReadFile(c.file), c.kept);
    EXPECT_EQ(ReadFile("5.tst"), Negated("$fine"));
    EXPECT_NE(Errors().find(std::string("testencode: ") + c.twin + ": "), std::string::npos) << Errors();
  }
  if (!notMade.empty()) GTEST_SKIP() << "the other cases were checked; not made here: " << notMade;
}

}  // namespace
