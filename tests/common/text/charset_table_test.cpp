// The table of character sets: every name --from= takes leads back to its one set, and what
// --help lists of it fits a line.

#include "common/text/charset.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "common/text/ascii_case.h"
#include "common/text/cp866.h"

using namespace common;

TEST(CharsetTable, EveryOptionNameInAnyCaseNamesItsOwnSetAlone) {
  std::set<std::string> seen;
  for (const CharsetRow& row : CharsetTable()) {
    ASSERT_NE(row.optionNames[0], nullptr) << row.name;
    // Addresses are compared, here and in the lookups below, so a lookup has to hand back the row
    // inside the table itself; an equal copy would fail.
    EXPECT_EQ(&CharsetRowOf(row.charset), &row);
    for (const char* const* name = row.optionNames; *name != nullptr; ++name) {
      SCOPED_TRACE(*name);
      std::string upper = *name;
      for (char& c : upper) c = UpperAscii(c);
      EXPECT_EQ(CharsetRowNamed(*name), &row);
      EXPECT_EQ(CharsetRowNamed(upper), &row);
      // The set outlives the loop over rows, so a name repeated within one row fails just as one
      // shared by two rows does.
      EXPECT_TRUE(seen.insert(*name).second) << "the name of two sets";
    }
  }
  // Near misses count too: "cp125" is "cp1251" without its last digit, so a lookup that accepts
  // prefixes would fail here.
  for (const char* unknown : {"", "auto", "koi8", "utf-8x", "latin-1", "cp125"})
    EXPECT_EQ(CharsetRowNamed(unknown), nullptr) << unknown;
}

TEST(CharsetTable, TheNameMessagesGiveIsTheOneHelpListsFirst) {
  EXPECT_STREQ(CharsetOptionName(Charset::Windows1251), "cp1251");
  EXPECT_STREQ(CharsetOptionName(Charset::Cp866), "cp866");
  EXPECT_STREQ(CharsetName(Charset::Koi8r), "KOI8-R");
  for (const bool inRussian : {false, true}) {
    std::istringstream lines(CharsetHelpLines("  ", inRussian));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      SCOPED_TRACE(line);
      // Line and row are paired by position, so the help has to keep the table's order.
      const CharsetRow& row = CharsetTable()[count];
      // Searching backwards from position 0 can match only at the start of the line; 0 therefore
      // means it opens with the indent, the first option name and a space.
      EXPECT_EQ(line.rfind(std::string("  ") + row.optionNames[0] + " ", 0), 0u);
      for (const char* const* name = row.optionNames; *name != nullptr; ++name)
        EXPECT_NE(line.find(*name), std::string::npos);
      EXPECT_NE(line.find(inRussian ? Cp866TextToUtf8(row.name) : row.englishName), std::string::npos);
      std::size_t columns = 0;
      bool ascii = true;
      for (const char c : line) {
        // UTF-8 continuation bytes have the form 10xxxxxx and add nothing, so a Cyrillic letter of
        // two bytes counts as one column.
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
      }
      EXPECT_LE(columns, 78u);
      EXPECT_TRUE(ascii || inRussian) << "the English help goes where Cyrillic cannot be shown";
    }
    EXPECT_EQ(count, CharsetTable().size());
  }
}

// The single-byte sets are weighed one after another, each in a place of its own; the others are
// told by the form of their bytes.
TEST(CharsetTable, EachSingleByteSetHasAPlaceOfItsOwnInTheRecognisersOrder) {
  std::set<int> places;
  for (const CharsetRow& row : CharsetTable()) {
    SCOPED_TRACE(row.optionNames[0]);
    EXPECT_EQ(row.weighingPlace > 0, IsSingleByte(row.charset));
    if (row.weighingPlace > 0) {
      EXPECT_TRUE(places.insert(row.weighingPlace).second);
    }
  }
  EXPECT_EQ(CharsetRowOf(Charset::Cp866).weighingPlace, 1) << "code page 866 wins a tie";
  // The places are distinct and positive, so the largest equals their number only when they run
  // from 1 without a gap: 1, 2, 4 would give 4 against 3.
  EXPECT_EQ(*places.rbegin(), static_cast<int>(places.size()));
}
