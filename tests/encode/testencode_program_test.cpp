// The built testencode, run in a directory of its own with its output through a pipe or on a
// pseudo-terminal, as a teacher or a script would run it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/text/cp866.h"
#include "common/topic_catalogue.h"
#include "tests/encode/test_files.h"
#include "tests/support/address_space_limit.h"
#include "tests/support/launched_program.h"
#include "tests/support/program_run.h"

using namespace test_support;

using namespace common;

namespace {

const std::string Banner = "\nКодирование файлов для программы \"ТЕСТ\"\n";
const std::string Blanks(18, ' ');

struct Launch {
  bool onTerminal = false;      // standard output a pseudo-terminal, else a pipe
  bool errorsOnOutput = false;  // standard error where standard output goes, else a pipe of its own
  std::string locale = "C";
  long long fileSizeLimit = -1;
  long long addressSpaceLimit = -1;
  bool outputGone = false;  // nobody reads standard output: every write to it fails
  std::vector<std::string> arguments = {};
};

ProgramLaunch Testencode(const std::filesystem::path& directory) {
  return {.command = {TESTENCODE_PATH},
          .environment = {"LC_ALL=C"},
          .directory = directory.string(),
          .input = Stream::Null};
}

ProgramRun RunTestencode(const std::filesystem::path& directory, const Launch& launch) {
  ProgramLaunch program = Testencode(directory);
  program.environment = {"LC_ALL=" + launch.locale};
  program.command.insert(program.command.end(), launch.arguments.begin(), launch.arguments.end());
  program.output = launch.outputGone ? Stream::Closed : launch.onTerminal ? Stream::Terminal : Stream::Pipe;
  program.errors = launch.errorsOnOutput ? Stream::SameAsOutput : Stream::Pipe;
  program.rawTerminal = true;
  program.fileSizeLimit = launch.fileSizeLimit;
  program.addressSpaceLimit = launch.addressSpaceLimit;
  return Run(program);
}

class TestencodeProgram : public ::testing::Test {
 protected:
  // What is said of 10.txt of the sample topics, bytes of no text, as it is encoded.
  const std::string Doubtful10 =
      "testencode: 10.txt: кодировка не распознана уверенно, вероятнее всего кодовая страница 866; файл "
      "закодирован как есть\n"
      "  проверьте файл: он не похож на русский текст ни в одной кодировке\n";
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

// A question file larger than the memory the program may take is converted buffer by buffer: it
// is encoded whole, and so are the topics after it.
TEST_F(TestencodeProgram, AFileLargerThanItsMemoryIsConvertedWholeAndTheRestGoOn) {
  if (!AddressSpaceCanBeLimited) GTEST_SKIP() << "this build cannot run under a limit of its address space";
  const std::string head = "$1. Потенциал покоя\r\n";
  constexpr long long FileBytes = 64ll << 20;
  directory.Write("1.txt", head);
  std::filesystem::resize_file(directory.Path() + "/1.txt", FileBytes);  // the rest is zero bytes
  directory.Write("2.txt", "$small");
  const ProgramRun outcome = RunTestencode(directory.Path(),
                                           Launch{.addressSpaceLimit = 40ll << 20, .arguments = {"--from=auto"}});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  const std::string converted = cp866<"$1. Потенциал покоя\r\n">;
  EXPECT_EQ(std::filesystem::file_size(directory.Path() + "/1.tst"),
            static_cast<std::uintmax_t>(FileBytes - static_cast<long long>(head.size() - converted.size())));
  std::FILE* twin = std::fopen((directory.Path() + "/1.tst").c_str(), "rb");
  ASSERT_NE(twin, nullptr);
  std::string start(converted.size(), '\0');
  EXPECT_EQ(std::fread(start.data(), 1, start.size(), twin), start.size());
  std::fclose(twin);
  EXPECT_EQ(start, Negated(converted));
  EXPECT_EQ(directory.Read("2.tst"), Negated("$small"));
}

// The encoded files are on the disk when the encoder ends, so that a stick pulled out then holds
// them: one flush of the filesystem after the last rename. The system calls are watched with
// strace.
TEST_F(TestencodeProgram, FlushesTheFilesystemAfterTheLastRename) {
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no strace";
  WriteSampleTopics();
  ScratchDirectory logs;
  const std::string log = logs.Path() + "/strace.log";
  ProgramLaunch program = Testencode(directory.Path());
  program.command = {"/usr/bin/strace", "-f", "-o", log, "-e", "trace=rename,renameat,renameat2,syncfs",
                     TESTENCODE_PATH};
  program.environment.push_back("ASAN_OPTIONS=detect_leaks=0");  // LeakSanitizer cannot run under strace
  program.output = Stream::Pipe;
  program.errors = Stream::Pipe;
  LaunchedProgram run;
  std::string error;
  ASSERT_TRUE(run.Start(program, error)) << error;
  ASSERT_TRUE(run.AwaitExitOrKill(Clock::now() + std::chrono::seconds(10)));
  EXPECT_EQ(run.Status().code, 0) << run.Errors();
  ExpectSampleTopicsEncoded();
  const std::string calls = logs.Read("strace.log");
  const std::size_t lastRename = calls.rfind("10.tst\"");
  ASSERT_NE(lastRename, std::string::npos) << calls;
  EXPECT_NE(calls.find("syncfs(", lastRename), std::string::npos) << calls;
}

TEST_F(TestencodeProgram, ThroughAPipeItWritesTheBannerInUtf8AndOneNameALine) {
  WriteSampleTopics();
  const ProgramRun outcome = RunTestencode(directory.Path(), Launch{});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, Banner + "1.txt\n10.txt\n");
  EXPECT_EQ(outcome.errors, Doubtful10 + "testencode: закодировано 2 файла\n");
  ExpectSampleTopicsEncoded();
}

TEST_F(TestencodeProgram, OnATerminalTheNamesOverwriteEachOtherAndTheLineIsBlankedAtTheEnd) {
  WriteSampleTopics();
  const ProgramRun outcome = RunTestencode(directory.Path(), Launch{.onTerminal = true, .locale = "C.UTF-8"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, Banner + "\r1.txt\r10.txt\r" + Blanks + "\r");
  ExpectSampleTopicsEncoded();
}

TEST_F(TestencodeProgram, OnATerminalAWarningAndAConvertedFileEachKeepALineOfTheirOwn) {
  const std::string utf8 = "$1. Потенциал покоя\r\n&\r\n";
  directory.Write("1.txt", utf8);
  directory.Write("2.txt", cp866<"$1. Да\r\n">);
  const Launch plain{.onTerminal = true, .errorsOnOutput = true, .locale = "C.UTF-8"};
  const ProgramRun warned = RunTestencode(directory.Path(), plain);
  EXPECT_EQ(warned.status, 0);
  // The fact breaks between words within 80 columns, and the advice stands on a line of its own.
  EXPECT_EQ(warned.out, Banner + "\r1.txt\r" + Blanks + "\r" +
                            "testencode: 1.txt: файл, похоже, в кодировке UTF-8, а не в кодовой странице 866;\n"
                            "  программа \"ТЕСТ\" покажет его неверно\n"
                            "  перекодируйте: testencode --from=auto\n" +
                            "\r2.txt\r" + Blanks + "\rtestencode: закодировано 2 файла\n");
  EXPECT_EQ(directory.Read("1.tst"), Negated(utf8));

  Launch converting = plain;
  converting.arguments = {"--from=auto"};
  const ProgramRun converted = RunTestencode(directory.Path(), converting);
  EXPECT_EQ(converted.status, 0);
  EXPECT_EQ(converted.out, Banner + "\r1.txt (из UTF-8)\n\r2.txt\r" + Blanks + "\r" +
                               "testencode: закодировано 2 файла (1 с перекодированием)\n");
  EXPECT_EQ(directory.Read("1.tst"), Negated(cp866<"$1. Потенциал покоя\r\n&\r\n">));
  EXPECT_EQ(directory.Read("1.txt"), utf8);
}

// None of them may hold the run up, not even a pipe held open by a writer that never writes or a
// link to a device that never ends: each is said on its line, and what can be encoded is.
TEST_F(TestencodeProgram, EachFailedTopicIsOneLineOnStandardErrorAndTheExitStatusIsOne) {
  ASSERT_EQ(::mkfifo((directory / "1.txt").c_str(), 0600), 0);
  const int writer = ::open((directory / "1.txt").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  directory.Write("2.txt", "$fine");
  directory.Write("3.txt", "$");
  std::filesystem::create_directory(directory / "3.tst");
  std::filesystem::create_directory(directory / "4.txt");
  directory.Write("4.tst", "old 4");
  std::filesystem::create_symlink("/dev/zero", directory / "5.txt");
  directory.Write("7.txt", std::string(300'000, '$'));  // fails part-way past the file size limit
  directory.Write("7.tst", "old 7");

  const ProgramRun outcome = RunTestencode(directory.Path(), Launch{.fileSizeLimit = 100'000});
  ::close(writer);

  EXPECT_EQ(outcome.status, 1) << "-1: it did not finish by itself";
  EXPECT_EQ(outcome.errors,
            "testencode: 1.txt: не удалось открыть: это не файл, а папка (или устройство)\n"
            "testencode: 3.tst: ошибка записи: это не файл, а папка (или устройство)\n"
            "testencode: 4.txt: не удалось открыть: это не файл, а папка (или устройство)\n"
            "testencode: 5.txt: не удалось открыть: это не файл, а папка (или устройство)\n"
            "testencode: 7.tst: ошибка записи: файл слишком велик\n"
            "testencode: закодирован 1 файл, не закодировано 5\n");
  EXPECT_EQ(outcome.out, Banner + "2.txt\n3.txt\n7.txt\n");
  EXPECT_EQ(directory.Read("2.tst"), Negated("$fine"));
  EXPECT_EQ(directory.Read("4.tst"), "old 4");
  EXPECT_EQ(directory.Read("7.tst"), "old 7");
  EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.txt", "2.tst", "2.txt", "3.tst", "3.txt", "4.tst", "4.txt",
                                                         "5.txt", "7.tst", "7.txt"}));
}

TEST_F(TestencodeProgram, AnErrorOnTheSameTerminalStandsOnALineOfItsOwn) {
  directory.Write("1.txt", "$");
  directory.Write("3.txt", "$");
  std::filesystem::create_directory(directory / "3.tst");
  const ProgramRun outcome = RunTestencode(directory.Path(),
                                           Launch{.onTerminal = true, .errorsOnOutput = true, .locale = "C.UTF-8"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, Banner + "\r1.txt\r3.txt\r" + Blanks + "\r" +
                             "testencode: 3.tst: ошибка записи: это не файл, а папка (или устройство)\n" + "\r" +
                             Blanks + "\rtestencode: закодирован 1 файл, не закодирован 1\n");
}

TEST_F(TestencodeProgram, AReaderThatGoesAwayDoesNotStopTheEncoding) {
  WriteSampleTopics();
  const ProgramRun outcome = RunTestencode(directory.Path(), Launch{.outputGone = true});
  // Every twin is written all the same; the progress that did not reach the reader is said.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, Doubtful10 + "testencode: закодировано 2 файла\ntestencode: output lost: Broken pipe\n");
  ExpectSampleTopicsEncoded();
}

TEST_F(TestencodeProgram, AnInterruptedRunKeepsTheOldEncodedFileAndLeavesNoTemporary) {
  // A question file of a terabyte that takes no room on the disk keeps the encoder inside the copy
  // for longer than the test needs; the file-size limit ends the copy should the test fail to.
  directory.Write("1.txt", "");
  std::filesystem::resize_file(directory / "1.txt", std::uintmax_t{1} << 40);
  directory.Write("1.tst", "old");
  struct Interruption {
    std::vector<int> signals;  // sent in this order
    int endedBy;
    bool hangupsIgnored;  // started as nohup starts it: a hang-up is no interruption then
  };
  const Interruption interruptions[] = {
      {{SIGINT}, SIGINT, false},          {{SIGTERM}, SIGTERM, false}, {{SIGHUP}, SIGHUP, false},
      {{SIGQUIT}, SIGQUIT, false},        {{SIGUSR1}, SIGUSR1, false}, {{SIGALRM}, SIGALRM, false},
      {{SIGHUP, SIGTERM}, SIGTERM, true},
  };
  for (const Interruption& interruption : interruptions) {
    SCOPED_TRACE(strsignal(interruption.endedBy));
    LaunchedProgram run;
    ProgramLaunch program = Testencode(directory.Path());
    if (interruption.hangupsIgnored) program.command = {"sh", "-c", "trap '' HUP; exec \"$0\"", TESTENCODE_PATH};
    program.output = program.errors = Stream::Null;
    program.fileSizeLimit = 4LL << 30;
    std::string error;
    ASSERT_TRUE(run.Start(program, error)) << error;
    bool temporarySeen = false;
    for (int wait = 0; wait < 1000 && !temporarySeen; ++wait) {
      for (const std::string& name : directory.Names()) temporarySeen = temporarySeen || name.rfind(".1.tst.", 0) == 0;
      if (!temporarySeen) ::usleep(10'000);
    }
    EXPECT_TRUE(temporarySeen);
    for (const int signal : interruption.signals) ::kill(run.Pid(), signal);
    ASSERT_TRUE(run.AwaitExitOrKill(Clock::now() + std::chrono::seconds(10)));
    EXPECT_EQ(Describe(run.Status()), Describe({.exited = false, .code = interruption.endedBy}));
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"1.tst", "1.txt"}));
    EXPECT_EQ(directory.Read("1.tst"), "old");
  }
}

// Two teachers, or a double click twice, start it in one folder at once: each run replaces twins
// the others have just written, which frees the numbers of files the run wrote for new files to
// take. None of that is a twin that is the same file as another.
TEST_F(TestencodeProgram, RunsAtOnceInOneFolderEachEndWellAndLeaveEveryTwinRight) {
  for (int topic = 1; topic <= common::TopicCount; ++topic)
    directory.Write(std::to_string(topic) + ".txt", EveryByteValue(topic * 7));
  constexpr int Runs = 8;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    LaunchedProgram runs[Runs];
    for (LaunchedProgram& run : runs) {
      ProgramLaunch program = Testencode(directory.Path());
      program.output = Stream::Null;
      program.errors = Stream::Pipe;
      std::string error;
      ASSERT_TRUE(run.Start(program, error)) << error;
    }
    for (LaunchedProgram& run : runs) {
      ASSERT_TRUE(run.AwaitExitOrKill(Clock::now() + std::chrono::seconds(20)));
      EXPECT_EQ(Describe(run.Status()), "exit status 0") << run.Errors();
    }
    if (HasFailure()) break;
  }
  for (int topic = 1; topic <= common::TopicCount; ++topic)
    EXPECT_EQ(directory.Read(std::to_string(topic) + ".tst"), Negated(EveryByteValue(topic * 7))) << topic;
  EXPECT_EQ(directory.Names().size(), 2u * common::TopicCount);
}

namespace {

// A tool of the test's own, to its end: its exit status, or -1; what it said when it failed.
int RunTool(const char* tool, const std::vector<std::string>& arguments) {
  const ProgramRun run = RunIn("", tool, arguments, std::chrono::seconds(20));
  if (run.status != 0) std::cerr << tool << ": " << run.out << run.errors;
  return run.status;
}

// A USB stick as the teacher's last step writes to it: a FAT32 file system in an image file,
// mounted through FUSE, read-write or read-only; unmounted at the end of the test.
class Fat32Stick {
 public:
  Fat32Stick() {
    WriteFileBytes(image_, "");
    std::filesystem::resize_file(image_, 40 << 20);
    std::filesystem::create_directory(mountPoint_);
    made_ = RunTool("/usr/sbin/mkfs.fat", {"-F", "32", image_}) == 0;
  }
  ~Fat32Stick() { Unmount(); }
  bool Made() const { return made_; }
  bool Mount(bool writable) {
    mounted_ = RunTool("/usr/bin/fusefat", {"-o", writable ? "rw+" : "ro", image_, mountPoint_}) == 0;
    return mounted_;
  }
  void Unmount() {
    if (mounted_) RunTool("/usr/bin/fusermount", {"-u", mountPoint_});
    mounted_ = false;
  }
  std::string Path(const std::string& name) const { return mountPoint_ + "/" + name; }

 private:
  ScratchDirectory scratch_;
  const std::string image_ = scratch_.Path() + "/stick.img";
  const std::string mountPoint_ = scratch_.Path() + "/stick";
  bool made_ = false;
  bool mounted_ = false;
};

}  // namespace

// The course carried to the stick with its test.ini, byte for byte and on the image once the
// stick is taken out; a plain question file and an old twin of a marked topic that lay there
// are named and make the status 1. A stick that is write-protected takes nothing.
TEST_F(TestencodeProgram, TheCourseIsCarriedToAFat32StickAndWhatLayThereIsNamed) {
  if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here: no FUSE file system can be mounted";
  Fat32Stick stick;
  ASSERT_TRUE(stick.Made());
  ASSERT_TRUE(stick.Mount(true));
  std::filesystem::create_directory(stick.Path("TEST"));
  WriteFileBytes(stick.Path("TEST/3.txt"), "$plain");
  WriteFileBytes(stick.Path("TEST/7.tst"), "old");
  WriteSampleTopics();
  const std::string settings = "0 0 3\n6 0 0\n$1$1$30\n&&&&&&&&&&";  // topics 1 and 7 marked
  directory.Write("test.ini", settings);

  const ProgramRun outcome = RunTestencode(directory.Path(), Launch{.arguments = {"--to=" + stick.Path("TEST")}});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, Banner + "Папка для программы \"ТЕСТ\": " + stick.Path("TEST") + "\n1.txt\n10.txt\n");
  EXPECT_EQ(outcome.errors,
            Doubtful10 + "testencode: " + stick.Path("TEST/3.txt") +
                ": вопросы открытым текстом: их прочтёт любой за этим компьютером\n"
                "  удалите этот файл\n"
                "testencode: " +
                stick.Path("TEST/7.tst") +
                ": в папке курса нет 7.txt, а тема отмечена: программа \"ТЕСТ\" возьмёт эти старые вопросы\n"
                "  удалите этот файл или снимите отметку с темы в testsetup\n"
                "testencode: закодировано 2 файла\n");

  stick.Unmount();
  ASSERT_TRUE(stick.Mount(false));
  EXPECT_EQ(SortedNames(stick.Path("TEST")),
            (std::vector<std::string>{"1.tst", "10.tst", "3.txt", "7.tst", "test.ini"}));
  EXPECT_EQ(FileBytes(stick.Path("TEST/1.tst")), Negated(directory.Read("1.txt")));
  EXPECT_EQ(FileBytes(stick.Path("TEST/10.tst")), Negated(EveryByteValue(1000)));
  EXPECT_EQ(FileBytes(stick.Path("TEST/test.ini")), settings);
  EXPECT_EQ(FileBytes(stick.Path("TEST/3.txt")), "$plain");
  EXPECT_EQ(FileBytes(stick.Path("TEST/7.tst")), "old");

  directory.Write("1.txt", "$changed");
  const ProgramRun refused = RunTestencode(directory.Path(), Launch{.arguments = {"--to=" + stick.Path("TEST")}});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors,
            "testencode: " + stick.Path("TEST") + ": в папку нельзя записать: диск защищён от записи\n");
  EXPECT_EQ(FileBytes(stick.Path("TEST/1.tst")),
            Negated(cp866<"$1. Потенциал покоя создают ионы:\r\n 1) калия\r\n&\r\n2\r\n">));
}
