// Replacements where Unix decides: special files, symbolic links, modes, owners, access lists and
// extended attributes, shared folders, a full disk.
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "common/files/file_identity.h"
#include "common/files/file_replacement.h"
#include "tests/common/files/file_replacement_fixture.h"
#include "tests/support/permission_checks.h"
#include "tests/support/special_files.h"

using namespace common;

namespace {

// The old file, as its owner in its group left it.
void OldFileOf(const std::string& target, uid_t owner, gid_t group, mode_t mode) {
  std::ofstream(target, std::ios::binary) << "old";
  ASSERT_EQ(::chown(target.c_str(), owner, group), 0);
  ::chmod(target.c_str(), mode);
}

void ExpectFileOf(const std::string& target, uid_t owner, gid_t group, mode_t mode) {
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, owner);
  EXPECT_EQ(status.st_gid, group);
  EXPECT_EQ(status.st_mode & 07777, mode);
}

// The teachers of a shared folder's group 3000: the owner of the old file, and a colleague.
constexpr uid_t Owner = 1001;
constexpr uid_t Colleague = 1002;
constexpr gid_t StaffGroup = 3000;

// Runs step in a child process: its exit status, 0 when step returned true, 1 when it returned
// false; -1 when the child could not be made or did not exit.
int InAChild(const std::function<bool()>& step) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(step() ? 0 : 1);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs step in a child that becomes user (root stays root) in the staff group, as InAChild.
int AsUser(uid_t user, const std::function<bool()>& step) {
  return InAChild([&] {
    const gid_t group = StaffGroup;
    return ::setgroups(1, &group) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0 && step();
  });
}

// The scratch folder as a staff-room share: root's, of the staff group, with mode.
void ShareFolder(const std::filesystem::path& folder, mode_t mode) {
  ASSERT_EQ(::chown(folder.c_str(), 0, StaffGroup), 0);
  ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
}

// Writes text over target, replaced whole or written in place; true when it is done.
bool Save(const std::string& target, const char* text, bool inPlace = false) {
  FileReplacement replacement;
  return (inPlace ? BeginFileOverwrite(replacement, target) : BeginFileReplacement(replacement, target)) &&
         std::fputs(text, replacement.stream) >= 0 && FinishFileReplacement(replacement);
}

// Runs setfacl with arguments on path; false where it cannot, as on a file system that keeps no
// access lists.
bool SetAccessList(const std::string& path, const std::string& arguments) {
  return std::system(("setfacl " + arguments + " '" + path + "' 2>/dev/null").c_str()) == 0;
}

std::optional<std::string> AttributeOf(const std::string& path, const char* name) {
  char value[1024];
  const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
  if (size < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(size));
}

bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// From here on this process may set no extended attribute, the access list among them, as a
// system that keeps access lists only for some files would refuse it.
bool RefuseSettingAttributes() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsetxattr, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace

// A device node replaced by a plain file would damage the system; a directory or a named pipe
// is no file to replace either. Each is refused before anything is created, whether the name is
// taken by it or is a link to it.
TEST_F(FileReplacementTest, OnlyARegularFileIsReplaced) {
  std::string notMade;
  for (const bool throughALink : {false, true}) {
    SCOPED_TRACE(throughALink ? "behind a link" : "by its own name");
    const std::string node = (directory / (throughALink ? "node" : "test.ini")).string();
    notMade = test_support::ForEachSpecialFile(node, [&](const test_support::SpecialFile&) {
      if (throughALink) std::filesystem::create_symlink("node", target);
      const auto kind = std::filesystem::status(target).type();
      FileReplacement replacement;
      errno = 0;
      EXPECT_FALSE(BeginFileReplacement(replacement, target));
      EXPECT_EQ(errno, NotRegularFile);
      EXPECT_EQ(replacement.stream, nullptr);
      EXPECT_EQ(std::filesystem::status(target).type(), kind);
      EXPECT_EQ(Entries(), throughALink ? 2 : 1);
      if (throughALink) std::filesystem::remove(target);
    });
  }
  if (!notMade.empty()) GTEST_SKIP() << "the other places were checked; not made here: " << notMade;
}

// An editor that writes through a link that names no file yet makes that file, and so does a
// save: the link stays and now names the settings.
TEST_F(FileReplacementTest, ALinkThatNamesNoFileYetGetsThatFile) {
  std::filesystem::create_directory(directory / "shared");
  std::filesystem::create_symlink("shared/settings", directory / "middle");
  std::filesystem::create_symlink("middle", target);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_TRUE(std::filesystem::is_symlink(target));
  EXPECT_TRUE(std::filesystem::is_symlink(directory / "middle"));
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory / "shared"), {}), 1);
}

TEST_F(FileReplacementTest, LinksThatGoRoundOrIntoNoDirectoryAreRefused) {
  std::filesystem::create_symlink("test.ini", target);
  FileReplacement replacement;
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(errno, ELOOP);
  std::filesystem::remove(target);
  std::filesystem::create_symlink("missing/test.ini", target);
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(Entries(), 1);
}

// Made read-only on purpose, whoever runs the program: root, who passes every other check of
// the system, must not replace it either.
TEST_F(FileReplacementTest, AFileNoOneMayWriteIsNotReplacedEvenByRoot) {
  std::ofstream(target, std::ios::binary) << "old";
  ::chmod(target.c_str(), 0444);
  FileReplacement replacement;
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, ReadOnlyDirectoryRefusesToBegin) {
  std::ofstream(target, std::ios::binary) << "old";
  std::filesystem::permissions(directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const test_support::PermissionChecksEnforced checks;
  if (!checks.Enforced()) GTEST_SKIP() << "permission checks cannot be enforced here";
  FileReplacement replacement;
  EXPECT_FALSE(BeginFileReplacement(replacement, target));
  EXPECT_EQ(Content(), "old");
}

TEST_F(FileReplacementTest, FullDiskFailsTheFinishAndKeepsTheOldFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::ofstream(target, std::ios::binary) << "old";
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::FILE* full = std::freopen("/dev/full", "wb", replacement.stream);
  ASSERT_NE(full, nullptr);
  replacement.stream = full;
  std::fputs("does not fit", replacement.stream);
  EXPECT_FALSE(FinishFileReplacement(replacement));
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(Entries(), 1);
}

TEST_F(FileReplacementTest, TheOldFilesModeIsKept) {
  std::ofstream(target, std::ios::binary) << "old";
  ::chmod(target.c_str(), 0640);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  ASSERT_TRUE(FinishFileReplacement(replacement));
  struct stat status {};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// The new file is made with the old one's mode, which the umask narrows: it must come out as the
// old mode all the same, its set-group bit too. A new file gets the mode the umask leaves.
TEST_F(FileReplacementTest, TheOldModeIsKeptWhateverTheUmaskAndANewFileTakesTheUmasks) {
  const mode_t previousMask = ::umask(027);
  const struct {
    bool there;
    mode_t old;
    mode_t mode;  // after the replacement
  } cases[] = {{false, 0, 0640}, {true, 0640, 0640}, {true, 0666, 0666}, {true, 0604, 0604}, {true, 02664, 02664}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.there ? std::to_string(c.old) : "a new file");
    std::filesystem::remove(target);
    if (c.there) {
      Write("old");
      ASSERT_EQ(::chmod(target.c_str(), c.old), 0);
    }
    FileReplacement replacement;
    ASSERT_TRUE(BeginFileReplacement(replacement, target));
    ASSERT_TRUE(FinishFileReplacement(replacement));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode);
  }
  ::umask(previousMask);
}

// What a link leads to is the file asked about.
TEST_F(FileReplacementTest, TheFileKeptIsTheOneALinkLeadsTo) {
  Write("read");
  const std::string link = (directory / "link").string();
  std::filesystem::create_symlink("test.ini", link);
  FileIdentity read;
  ASSERT_TRUE(IdentifyFile(target, read));
  ReplacementOptions options;
  options.keep = [&](const FileIdentity& identity) { return identity == read; };
  FileReplacement replacement;
  EXPECT_FALSE(BeginFileReplacement(replacement, link, options));
  EXPECT_EQ(Content(), "read");
  EXPECT_EQ(Entries(), 2);
}

TEST_F(FileReplacementTest, ALinkStaysAndTheFileItNamesIsReplaced) {
  std::filesystem::create_directory(directory / "shared");
  const std::string shared = (directory / "shared" / "test.ini").string();
  std::ofstream(shared, std::ios::binary) << "old";
  std::filesystem::create_symlink("shared/test.ini", target);
  FileReplacement replacement;
  ASSERT_TRUE(BeginFileReplacement(replacement, target));
  std::fputs("new", replacement.stream);
  ASSERT_TRUE(FinishFileReplacement(replacement));
  EXPECT_TRUE(std::filesystem::is_symlink(target));
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory / "shared"), {}), 1);
}

// A teacher's file saved by root, or by another member of the folder's group, stays the
// teacher's: the new file takes the old one's owner, group and mode.
TEST_F(FileReplacementTest, TheOldFilesOwnerAndGroupAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_NO_FATAL_FAILURE(OldFileOf(target, Owner, StaffGroup, 0664));
  ASSERT_TRUE(Save(target, "new"));
  ASSERT_NO_FATAL_FAILURE(ExpectFileOf(target, Owner, StaffGroup, 0664));
  EXPECT_EQ(Content(), "new");
}

// Another member of a shared folder's group may not give the file to its owner, but keeps it in
// the group, so that the owner's next save is not refused.
TEST_F(FileReplacementTest, AnotherMemberOfTheGroupKeepsTheFileInTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play two users of one group";
  ASSERT_NO_FATAL_FAILURE(OldFileOf(target, Owner, StaffGroup, 0664));
  ASSERT_NO_FATAL_FAILURE(ShareFolder(directory, 0775));
  ASSERT_EQ(AsUser(Colleague, [&] { return Save(target, "new"); }), 0) << "the save as the other member failed";
  ASSERT_NO_FATAL_FAILURE(ExpectFileOf(target, Colleague, StaffGroup, 0664));
  EXPECT_EQ(Content(), "new");
}

// In a shared folder with the sticky bit a colleague's file may be written but not renamed over:
// the replacement says so before it makes anything, and the file is written in place, still its
// owner's. The owner replaces it whole as anywhere.
TEST_F(FileReplacementTest, InAStickyFolderAColleaguesFileIsNotReplacedButMayBeWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play two users of one group";
  ASSERT_NO_FATAL_FAILURE(OldFileOf(target, Owner, StaffGroup, 0664));
  ASSERT_NO_FATAL_FAILURE(ShareFolder(directory, 03775));
  EXPECT_EQ(AsUser(Colleague,
                   [&] {
                     FileReplacement replacement;
                     errno = 0;
                     return !BeginFileReplacement(replacement, target) && errno == EPERM && Entries() == 1 &&
                            Save(target, "colleague's", true);
                   }),
            0);
  ASSERT_NO_FATAL_FAILURE(ExpectFileOf(target, Owner, StaffGroup, 0664));
  EXPECT_EQ(Content(), "colleague's");
  EXPECT_EQ(AsUser(Owner, [&] { return Save(target, "owner's"); }), 0);
  EXPECT_EQ(Content(), "owner's");
  EXPECT_EQ(Entries(), 1);
}

// A file shared through an access list, and marked with extended attributes, keeps them when it
// is saved, whoever saves it, as far as the system lets the saver set them: a colleague of the
// group may not set another's security attributes, and the save goes on without them.
TEST_F(FileReplacementTest, TheAccessListAndTheExtendedAttributesGoWithTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can play two users of one group";
  ASSERT_NO_FATAL_FAILURE(ShareFolder(directory, 0775));
  for (const uid_t saver : {uid_t{0}, Colleague}) {
    SCOPED_TRACE(saver == 0 ? "saved by root" : "saved by a colleague");
    ASSERT_NO_FATAL_FAILURE(OldFileOf(target, Owner, StaffGroup, 0644));
    if (!SetAccessList(target, "-m u:nobody:r,g::rw")) GTEST_SKIP() << "no access lists here";
    ASSERT_TRUE(SetAttribute(target, "user.course", "physiology"));
    const bool securityKept = SetAttribute(target, "security.course", "staff");
    const std::optional<std::string> list = AttributeOf(target, "system.posix_acl_access");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(AsUser(saver, [&] { return Save(target, "new"); }), 0);
    EXPECT_EQ(Content(), "new");
    EXPECT_EQ(Entries(), 1);
    ASSERT_NO_FATAL_FAILURE(ExpectFileOf(target, saver == 0 ? Owner : Colleague, StaffGroup, 0664));
    EXPECT_EQ(AttributeOf(target, "system.posix_acl_access"), list);
    EXPECT_EQ(AttributeOf(target, "user.course"), "physiology");
    if (securityKept) {
      EXPECT_EQ(AttributeOf(target, "security.course"),
                saver == 0 ? std::optional<std::string>("staff") : std::nullopt);
    }
    std::filesystem::remove(target);
  }
}

// The new file never gives more than the old one did, in a folder whose default list would give
// every new file a named user's rights: an old file without a list gets none, and where the
// system refuses the old file's list, the mode alone narrows the owning group to what the list
// gave it, the rights of named users gone with the list.
TEST_F(FileReplacementTest, TheNewFileGivesNoMoreThanTheOldOne) {
  if (!SetAccessList(directory.string(), "-d -m u:nobody:rw")) GTEST_SKIP() << "no access lists here";
  const struct {
    const char* entries;  // of the old file's list, none when empty
    mode_t mode;          // of the old file before its list was set
    bool refused;         // the new file may have no list
    mode_t saved;         // of the new file
  } cases[] = {
      {"", 0640, false, 0640},
      {"u:nobody:rw,g::r", 0644, true, 0644},
      {"u:nobody:rw,g::-", 0640, true, 0600},
      {"u:nobody:r,g::rw", 0644, true, 0664},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.entries) + (c.refused ? ", refused" : ""));
    Write("old");
    ASSERT_TRUE(SetAccessList(target, "-b"));
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (*c.entries != '\0') {
      ASSERT_TRUE(SetAccessList(target, std::string("-m ") + c.entries));
    }
    ASSERT_EQ(InAChild([&] { return (!c.refused || RefuseSettingAttributes()) && Save(target, "new"); }), 0)
        << "the save failed";
    EXPECT_EQ(AttributeOf(target, "system.posix_acl_access"), std::nullopt);
    struct stat saved {};
    ASSERT_EQ(::stat(target.c_str(), &saved), 0);
    EXPECT_EQ(saved.st_mode & 0777, c.saved);
    EXPECT_EQ(Entries(), 1);
  }
}
