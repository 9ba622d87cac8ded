/*
 * Turns the working directory's path into text for messages, with a dot when it cannot be had.
 */
#include "common/files/current_folder.h"

#include <filesystem>
#include <system_error>

#include "common/text/shown_name.h"

namespace common {

std::string CurrentFolderName() {
  // Given an error code, current_path reports failure here instead of throwing.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  if (error) return ".";
  const std::u8string name = folder.u8string();
  return ShownName(std::string(name.begin(), name.end()));
}

}  // namespace common
