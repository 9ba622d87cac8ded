#pragma once
// The folder testencode --to writes the course into: made where it is missing, and told apart from
// the course folder and the folders that hold it.

#include <string>
#include <vector>

namespace encode {

// Whether path leads to the current folder itself, by whatever name.
bool IsCurrentFolder(const std::string& path);

// Whether the current folder lies somewhere inside the folder path leads to.
bool HoldsCurrentFolder(const std::string& path);

// Makes folder, that one level alone, where nothing has its name. False, with errno set, when it
// cannot be made or its name is taken by what is no folder (ENOTDIR).
bool MakeFolderIfMissing(const std::string& folder);

// Whether this run may make files in folder; false, with errno set, when the system says it may
// not (EACCES, EROFS). Where the system cannot tell beforehand, true: each file says it then.
bool MayMakeFilesIn(const std::string& folder);

// The topics the settings file at path marks, by index, read as testsetup reads them; none when
// the file cannot be read.
std::vector<bool> MarkedTopics(const std::string& path);

}  // namespace encode
