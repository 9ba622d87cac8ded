/*
 * Maps an error number to a fixed Russian phrase, several numbers sharing one, and leaves the rest
 * to strerror.
 */
#include "common/files/failure_reason.h"

#include <cerrno>
#include <cstring>

#include "common/files/regular_file.h"

namespace common {

const char* FailureReason(int error) {
  switch (error) {
    case ENOENT:
      return "нет такого файла";
    case EACCES:
    case EPERM:
      return "нет доступа";
    case EROFS:
      return "диск защищён от записи";
    case ENOSPC:
      return "диск заполнен";
#ifdef EDQUOT
    case EDQUOT:
      return "превышена квота места на диске";
#endif
    case EIO:
      return "ошибка чтения или записи диска";
    case ELOOP:
      return "ссылка ведёт сама на себя";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    case EISDIR:
    // This value must differ from every errno listed here, since two equal case labels do not
    // compile.
    case NotRegularFile:
      return "это не файл, а папка (или устройство)";
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return "файл занят другой программой";
    case EFBIG:
    case EOVERFLOW:
      return "файл слишком велик";
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    // Many systems give both names one number, and the label is then left out as a duplicate.
    case EWOULDBLOCK:
#endif
      return "чтение этого файла никогда не закончится";
    case ENOMEM:
      return "не хватает памяти";
    case EPIPE:
      return "получатель вывода закрыт";
    default:
      // Unlike the literals above, this text may be overwritten by a later strerror call.
      return std::strerror(error);
  }
}

}  // namespace common
