/*
 * Gets the working folder's path through the call that reports failure by an error code, and
 * converts it to code page 866 by way of UTF-8.
 */
#include "common/files/current_folder.h"

#include <filesystem>
#include <system_error>

#include "common/text/charset_conversion.h"

namespace common {

std::string CurrentFolderName() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return ".";
  const std::u8string utf8 = folder.u8string();
  return ConvertToCp866(std::string(utf8.begin(), utf8.end()), Charset::Utf8).bytes;
}

}  // namespace common
