/*
 * Tells how a folder relates to the current one by comparing file identities, not the spelling of
 * paths, and reads which topics a settings file marks. A path that cannot be identified gives
 * false, and a settings file that cannot be opened gives no marked topics.
 */
#include "encode/target_folder.h"

#include <cstdint>

#include "common/files/dos_text_file.h"
#include "common/files/file_identity.h"
#include "common/int16.h"
#include "common/topic_catalogue.h"

namespace encode {

using namespace common;

bool IsCurrentFolder(const std::string& path) {
  FileIdentity target, current;
  return IdentifyFile(path, target) && IdentifyFile(".", current) && target == current;
}

bool HoldsCurrentFolder(const std::string& path) {
  FileIdentity target;
  if (!IdentifyFile(path, target)) return false;
  FileIdentity below;
  if (!IdentifyFile(".", below)) return false;
  // Up the parents of the current folder to the root, which is its own parent.
  for (std::string parent = ".."; parent.size() < 4096; parent += "/..") {
    FileIdentity above;
    // The current folder itself does not count as inside: the walk compares target with its
    // parents alone.
    if (!IdentifyFile(parent, above) || above == below) return false;
    if (above == target) return true;
    below = above;
  }
  return false;
}

std::vector<bool> MarkedTopics(const std::string& path) {
  std::vector<bool> marked(TopicCount, false);
  DosTextReader reader;
  if (!OpenDosTextReader(reader, path.c_str())) return marked;
  constexpr int LineLimit = 80;
  char line[LineLimit];
  while (ReadDosLine(reader, line, LineLimit) && line[0] != '&') {
    std::int16_t topic = 0, first = 0, last = 0;
    std::int16_t* const fields[] = {&topic, &first, &last};
    // All three numbers must scan, though topic alone is used: "5 1 20" marks index 5, "5 1" marks
    // nothing.
    if (line[0] != '$' && ScanInt16(line, "%d %d %d", fields) == 3 && topic >= 0 && topic < TopicCount)
      marked[topic] = true;
  }
  CloseDosTextReader(reader);
  return marked;
}

}  // namespace encode
