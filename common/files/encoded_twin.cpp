#include "common/files/encoded_twin.h"

#include "common/files/dos_file_name.h"

namespace common {

std::string EncodedTwinName(const std::string& questionFileName) {
  constexpr std::size_t ExtensionLetters = 3;
  const std::size_t stemLength = questionFileName.size() < ExtensionLetters
                                     ? 0
                                     : questionFileName.size() - ExtensionLetters;
  return NameInCaseOf(questionFileName, questionFileName.substr(0, stemLength) + "tst");
}

void EncodeTwinBytes(char* bytes, std::size_t count) {
  // Unsigned arithmetic, which the compiler turns into a vector negation of the whole block.
  auto* const unsignedBytes = reinterpret_cast<unsigned char*>(bytes);
  for (std::size_t i = 0; i < count; ++i) unsignedBytes[i] = static_cast<unsigned char>(0u - unsignedBytes[i]);
}

}  // namespace common
