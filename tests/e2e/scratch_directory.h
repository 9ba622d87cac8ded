/*
 * Makes a uniquely named directory under the system's temporary directory, lets a test fill and
 * inspect it, and deletes it when the object goes. File names are appended to path_, so the
 * methods need a directory that was really made; an empty Path() tells that it was not.
 */
#pragma once
// A fresh directory for one run of a program, removed with everything in it afterwards.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "e2e_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real name only after success.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    // The overload with an error code does not throw on a failed removal.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  const std::string& Path() const { return path_; }

  void Write(const std::string& name, std::string_view bytes) const {
    // The temporary stream closes at the end of the statement, before Write returns.
    std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(path_ + "/" + name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(path_ + "/" + name); }
  // Every file of a directory, copied in.
  void CopyFrom(const std::string& directory) const {
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), path_ + "/" + entry.path().filename().string());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};
