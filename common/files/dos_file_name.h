#pragma once
// Files copied from a DOS disk often carry upper-case names (TEST.INI, 1.TXT). Both programs look
// for a file under its own name first and, when that is absent, take the file of the current
// directory whose name is the same but for the case of its ASCII letters.

#include <string>
#include <vector>

#include "common/files/file_identity.h"

namespace common {

// The name to open for wanted, a plain name in the current directory: wanted itself whenever the
// directory has an entry of that name; else the regular file (or link to one) whose name equals
// wanted but for ASCII case, the first in byte order when there are several; else wanted.
std::string FindDosFileName(const std::string& wanted);

struct FoundDosFile {
  IdentifiedFile file;      // the name FindDosFileName gives, and its identity where it has one
  bool identified = false;  // the name leads to a file
};

// FindDosFileName and IdentifyFile of each of wanted, in its order, in folder (the current one
// when empty; each name found is then a path in it, PathInFolder): for a file found under its own
// name, the one look at it tells both, and the folder is read at most once for all the others.
std::vector<FoundDosFile> FindIdentifiedDosFiles(const std::vector<std::string>& wanted,
                                                 const std::string& folder = {});

// name in folder, with the system's separator between them where folder does not end in one; name
// alone when folder is empty.
std::string PathInFolder(const std::string& folder, const std::string& name);

// wanted with each ASCII letter in the case of the letter at the same place of model, where model
// has a letter there: beside 1.TXT the encoded twin is 1.TST, beside 1.Txt it is 1.Tst.
std::string NameInCaseOf(const std::string& model, const std::string& wanted);

}  // namespace common
