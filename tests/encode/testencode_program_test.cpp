// The built testencode, run in a directory of its own with its output through a pipe or on a
// pseudo-terminal, as a teacher or a script would run it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/cp866.h"
#include "tests/encode/test_files.h"

using namespace common;

namespace {

const std::string Banner = "\nКодирование файлов для программы \"ТЕСТ\"\n";
const std::string Blanks(18, ' ');

struct Launch {
  bool onTerminal = false;      // standard output a pseudo-terminal, else a pipe
  bool errorsOnOutput = false;  // standard error where standard output goes, else a pipe of its own
  std::string locale = "C";
  rlim_t fileSizeLimit = RLIM_INFINITY;
  bool outputGone = false;  // nobody reads standard output: every write to it fails
};

struct Outcome {
  int status = -1;  // the exit status, -1 when the program did not exit by itself
  std::string output;
  std::string errors;
};

// Reads every descriptor until its writers are gone (a pseudo-terminal's master then reports EIO).
void Drain(std::vector<std::pair<int, std::string*>> sources) {
  while (!sources.empty()) {
    std::vector<pollfd> polls;
    for (const auto& source : sources) polls.push_back({source.first, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), 10'000) <= 0) return;
    for (std::size_t i = polls.size(); i-- > 0;) {
      if (polls[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(sources[i].first, buffer, sizeof buffer);
      if (count > 0) {
        sources[i].second->append(buffer, static_cast<std::size_t>(count));
      } else if (count == 0 || errno != EINTR) {
        ::close(sources[i].first);
        sources.erase(sources.begin() + static_cast<long>(i));
      }
    }
  }
}

Outcome RunTestencode(const std::filesystem::path& directory, const Launch& launch) {
  int outputRead = -1, outputWrite = -1;
  if (launch.onTerminal) {
    termios raw{};
    ::cfmakeraw(&raw);  // the bytes as the program wrote them, with no new-line translation
    if (::openpty(&outputRead, &outputWrite, nullptr, &raw, nullptr) != 0) return {};
  } else {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    outputRead = ends[0];
    outputWrite = ends[1];
  }
  int errorEnds[2] = {-1, -1};
  if (!launch.errorsOnOutput && ::pipe(errorEnds) != 0) return {};
  if (launch.outputGone) {
    ::close(outputRead);
    outputRead = -1;
  }

  const std::string localeSetting = "LC_ALL=" + launch.locale;
  std::vector<char*> environment{const_cast<char*>(localeSetting.c_str()), nullptr};
  const std::string where = directory.string();

  const pid_t child = ::fork();
  if (child == 0) {
    const int input = ::open("/dev/null", O_RDONLY);
    if (::chdir(where.c_str()) != 0 || input < 0) ::_exit(126);
    ::dup2(input, STDIN_FILENO);
    ::dup2(outputWrite, STDOUT_FILENO);
    ::dup2(launch.errorsOnOutput ? outputWrite : errorEnds[1], STDERR_FILENO);
    for (const int descriptor : {input, outputRead, outputWrite, errorEnds[0], errorEnds[1]})
      if (descriptor > STDERR_FILENO) ::close(descriptor);
    // A write past the limit then fails with EFBIG instead of killing the program.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::execle(TESTENCODE_PATH, "testencode", static_cast<char*>(nullptr), environment.data());
    ::_exit(127);
  }
  ::close(outputWrite);
  if (errorEnds[1] >= 0) ::close(errorEnds[1]);
  Outcome outcome;
  std::vector<std::pair<int, std::string*>> sources;
  if (outputRead >= 0) sources.push_back({outputRead, &outcome.output});
  if (errorEnds[0] >= 0) sources.push_back({errorEnds[0], &outcome.errors});
  Drain(sources);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

class TestencodeProgram : public ::testing::Test {
 protected:
  void WriteSampleTopics() {
    directory.Write("1.txt", cp866<"$1. Потенциал покоя создают ионы:\r\n 1) калия\r\n&\r\n2\r\n">);
    directory.Write("10.txt", EveryByteValue(1000));
  }
  void ExpectSampleTopicsEncoded() {
    EXPECT_EQ(directory.Read("1.tst"), Negated(directory.Read("1.txt")));
    EXPECT_EQ(directory.Read("10.tst"), Negated(EveryByteValue(1000)));
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.tst", "1.txt", "10.tst", "10.txt"}));
  }
  ScratchDirectory directory;
};

}  // namespace

TEST_F(TestencodeProgram, ThroughAPipeItWritesTheBannerInUtf8AndOneNameALine) {
  WriteSampleTopics();
  const Outcome outcome = RunTestencode(directory.path, Launch{});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, Banner + "1.txt\n10.txt\n");
  EXPECT_EQ(outcome.errors, "");
  ExpectSampleTopicsEncoded();
}

TEST_F(TestencodeProgram, OnATerminalTheNamesOverwriteEachOtherAndTheLineIsBlankedAtTheEnd) {
  WriteSampleTopics();
  const Outcome outcome = RunTestencode(directory.path, Launch{.onTerminal = true, .locale = "C.UTF-8"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, Banner + "\r1.txt\r10.txt\r" + Blanks + "\r");
  ExpectSampleTopicsEncoded();
}

TEST_F(TestencodeProgram, EachFailedTopicIsOneLineOnStandardErrorAndTheExitStatusIsOne) {
  directory.Write("2.txt", "$fine");
  directory.Write("3.txt", "$");
  std::filesystem::create_directory(directory / "3.tst");
  std::filesystem::create_directory(directory / "4.txt");
  directory.Write("4.tst", "old 4");
  directory.Write("7.txt", std::string(300'000, '$'));  // fails part-way past the file size limit
  directory.Write("7.tst", "old 7");

  const Outcome outcome = RunTestencode(directory.path, Launch{.fileSizeLimit = 100'000});

  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            "testencode: 3.tst: ошибка записи: Is a directory\n"
            "testencode: 4.txt: ошибка чтения: Is a directory\n"
            "testencode: 7.tst: ошибка записи: File too large\n");
  EXPECT_EQ(outcome.output, Banner + "2.txt\n3.txt\n4.txt\n7.txt\n");
  EXPECT_EQ(directory.Read("2.tst"), Negated("$fine"));
  EXPECT_EQ(directory.Read("4.tst"), "old 4");
  EXPECT_EQ(directory.Read("7.tst"), "old 7");
  EXPECT_EQ(directory.Names(),
            (std::vector<std::string>{"2.tst", "2.txt", "3.tst", "3.txt", "4.tst", "4.txt", "7.tst", "7.txt"}));
}

TEST_F(TestencodeProgram, AnErrorOnTheSameTerminalStandsOnALineOfItsOwn) {
  directory.Write("1.txt", "$");
  directory.Write("3.txt", "$");
  std::filesystem::create_directory(directory / "3.tst");
  const Outcome outcome =
      RunTestencode(directory.path, Launch{.onTerminal = true, .errorsOnOutput = true, .locale = "C.UTF-8"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, Banner + "\r1.txt\r3.txt\r" + Blanks + "\r" +
                                "testencode: 3.tst: ошибка записи: Is a directory\n" + "\r" + Blanks + "\r");
}

TEST_F(TestencodeProgram, AReaderThatGoesAwayDoesNotStopTheEncoding) {
  WriteSampleTopics();
  const Outcome outcome = RunTestencode(directory.path, Launch{.outputGone = true});
  EXPECT_EQ(outcome.status, 0);
  ExpectSampleTopicsEncoded();
}

TEST_F(TestencodeProgram, AnInterruptedRunKeepsTheOldEncodedFileAndLeavesNoTemporary) {
  // A question file that is a pipe keeps the encoder inside the copy for as long as the test likes.
  ASSERT_EQ(::mkfifo((directory / "1.txt").c_str(), 0600), 0);
  directory.Write("1.tst", "old");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Held open for writing before the encoder opens it, so that its reads wait for more bytes.
    const int writer = ::open((directory / "1.txt").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const int nowhere = ::open("/dev/null", O_RDWR);
      if (::chdir(directory.path.c_str()) != 0 || nowhere < 0) ::_exit(126);
      for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nowhere, stream);
      ::close(writer);
      ::execl(TESTENCODE_PATH, "testencode", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_EQ(::write(writer, "$question\r\n", 11), 11);
    bool temporarySeen = false;
    for (int wait = 0; wait < 1000 && !temporarySeen; ++wait) {
      for (const std::string& name : directory.Names()) temporarySeen = temporarySeen || name.rfind(".1.tst.", 0) == 0;
      if (!temporarySeen) ::usleep(10'000);
    }
    EXPECT_TRUE(temporarySeen);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(writer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "signal " << signal << ", status " << status;
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.tst", "1.txt"}));
    EXPECT_EQ(directory.Read("1.tst"), "old");
  }
}
