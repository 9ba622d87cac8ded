#include "common/files/output_stream.h"

#include "common/text/message_layout.h"

namespace common {

void WriteMessage(std::FILE* stream, std::string_view fact, std::string_view advice, const std::string& codeset) {
  WriteUtf8Text(stream, LayOutMessage(fact, advice, MessageWidth(stream)), codeset);
}

}  // namespace common
