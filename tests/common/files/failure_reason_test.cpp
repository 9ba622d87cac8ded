// The system's reasons as both programs tell them: Russian for what a teacher meets, whatever the
// locale, and the system's text for the rest.
#include "common/files/failure_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "common/files/regular_file.h"
#ifdef _WIN32
#include <windows.h>

#include "common/text/wide_text.h"
#endif

using namespace common;

// Several errors may share one reason: EACCES and EPERM both come out as no access. NotRegularFile
// is passed just like an errno value and reads the same as EISDIR, so callers need not tell them
// apart.
TEST(FailureReason, TheReasonsATeacherMeetsAreRussian) {
  const struct {
    int error;
    const char* reason;
  } cases[] = {
      {ENOENT, "нет такого файла"},
      {EACCES, "нет доступа"},
      {EPERM, "нет доступа"},
      {EROFS, "диск защищён от записи"},
      {ENOSPC, "диск заполнен"},
      {EIO, "ошибка чтения или записи диска"},
      {ELOOP, "ссылка ведёт сама на себя"},
      {ENAMETOOLONG, "слишком длинное имя"},
      {EISDIR, "это не файл, а папка (или устройство)"},
      {NotRegularFile, "это не файл, а папка (или устройство)"},
      {EBUSY, "файл занят другой программой"},
      {EFBIG, "файл слишком велик"},
      {EAGAIN, "чтение этого файла никогда не закончится"},
      {ENOMEM, "не хватает памяти"},
      {EPIPE, "получатель вывода закрыт"},
#ifdef EDQUOT
      {EDQUOT, "превышена квота места на диске"},
#endif
  };
  // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
  for (const auto& c : cases) EXPECT_STREQ(FailureReason(c.error), c.reason) << c.error;
}

// EXDEV and EMFILE stand for the errors without Russian words, which must give exactly what
// strerror gives. The std::string on one side makes this a comparison of text.
TEST(FailureReason, AnyOtherIsTheSystemsOwnText) {
  EXPECT_EQ(std::string(FailureReason(EXDEV)), std::strerror(EXDEV));
  EXPECT_EQ(std::string(FailureReason(EMFILE)), std::strerror(EMFILE));
}

#ifdef _WIN32
// Windows gives its own error codes; each reaches the teacher as the same Russian reason.
TEST(FailureReason, WindowsErrorsAreToldInTheSameWords) {
  // Different codes may meet in one reason: a sharing violation and a lock violation both say that
  // another program holds the file.
  const struct {
    unsigned long error;
    const char* reason;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, "нет такого файла"},
      {ERROR_ACCESS_DENIED, "нет доступа"},
      {ERROR_WRITE_PROTECT, "диск защищён от записи"},
      {ERROR_DISK_FULL, "диск заполнен"},
      {ERROR_HANDLE_DISK_FULL, "диск заполнен"},
      {ERROR_SHARING_VIOLATION, "файл занят другой программой"},
      {ERROR_LOCK_VIOLATION, "файл занят другой программой"},
      {ERROR_FILENAME_EXCED_RANGE, "слишком длинное имя"},
      {ERROR_FILE_TOO_LARGE, "файл слишком велик"},
      {ERROR_CANT_RESOLVE_FILENAME, "ссылка ведёт сама на себя"},
      {ERROR_CRC, "ошибка чтения или записи диска"},
      {ERROR_BROKEN_PIPE, "получатель вывода закрыт"},
      {ERROR_NO_DATA, "получатель вывода закрыт"},
  };
  // The code passes through two steps, first to an errno value and then to its words, so a
  // mismatch here can come from either. The number printed on failure is the Windows code, not the
  // errno value.
  for (const auto& c : cases) EXPECT_STREQ(FailureReason(ErrnoFromWindowsError(c.error)), c.reason) << c.error;
}
#endif
