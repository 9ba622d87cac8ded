/*
 * Feeds hand-built console key events to TranslateKeyEvent and checks which key of the PC comes
 * out and how many times, or that none does. Small builders make the input and the expected key,
 * and a table pairs them under names that become test names. One parameterised test walks the
 * table, while two loops cover the ranges too regular to list: the ten function keys and the bytes
 * 0x80 to 0xFF. Each check is one call with one event, so the order of the cases does not matter.
 */
#include "textui/windows/key_events.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "common/text/cp866.h"
#include "textui/console/console.h"

namespace windows_console {

using namespace common;
using namespace console;

// GoogleTest calls this when a comparison fails. The cast makes the code come out as a number even
// if its type is a character type: Char('a', 3) prints as "97 x3", Ext(68) as "0 68 x1".
void PrintTo(const TranslatedKey& key, std::ostream* out) {
  *out << (key.key.extended ? "0 " : "") << static_cast<int>(key.key.code) << " x" << key.times;
}

namespace {

// One row of the table. The name must be unique and hold only letters, digits and underscores,
// since GoogleTest builds a test name from it.
struct KeyCase {
  const char* name;
  KeyEvent event;
  // std::nullopt where the event must give no key at all.
  std::optional<TranslatedKey> expected;
};

// Without this GoogleTest would print the parameter as raw bytes, a pointer among them.
void PrintTo(const KeyCase& keyCase, std::ostream* out) { *out << keyCase.name; }

// Letters and digits have the ASCII code of the capital or the digit. The code tells which key
// went down, not what it types: VirtualKeyF comes with u'а' on the Russian layout.
constexpr std::uint16_t VirtualCapital = 0x14, VirtualLeftWindows = 0x5B, VirtualNumpad8 = 0x68, VirtualF11 = 0x7A,
                        VirtualOem7 = 0xDE, VirtualKeyA = 0x41, VirtualKeyF = 0x46, VirtualKeyQ = 0x51,
                        VirtualKeyZ = 0x5A, VirtualKey2 = 0x32;
// Windows reports AltGr as right Alt and left Ctrl together, so neither bit alone tells it from a
// plain Alt or Ctrl.
constexpr std::uint32_t AltGr = RightAltPressed | LeftCtrlPressed;

// A character of 0 stands for an event that carries none, as arrows and lone modifiers do.
KeyEvent Down(std::uint16_t virtualKey, std::uint16_t scanCode, char16_t character, std::uint32_t controlKeys = 0,
              std::uint16_t repeatCount = 1) {
  // The fields are filled by position; the last one marks the key as going down.
  return {virtualKey, scanCode, character, controlKeys, repeatCount, true};
}
KeyEvent Up(std::uint16_t virtualKey, std::uint16_t scanCode, char16_t character, std::uint32_t controlKeys = 0) {
  return {virtualKey, scanCode, character, controlKeys, 1, false};
}
// The code is a byte of code page 866, so Cyrillic letters lie above 0x7F: 0xA0 is the small а.
TranslatedKey Char(int code, int times = 1) { return {{static_cast<std::uint8_t>(code), false}, times}; }
// The true marks the code as a scan code. Ext(68) is F10 while Char(68) is the letter D, so a
// comparison must look at the flag too.
TranslatedKey Ext(int scanCode, int times = 1) { return {{static_cast<std::uint8_t>(scanCode), true}, times}; }

// Several rows differ in one field to show what decides. Scan code 0x48 gives Ext(ScanUp) with
// VirtualUp but Char('8') with VirtualNumpad8 and its character. Backspace arrives as 0x08, or as
// 0x7F with Ctrl, and both give KeyBackspace. The small letters а and р map to 0xA0 and 0xE0,
// because the page splits the small Cyrillic letters into two runs.
const KeyCase KeyCases[] = {
    // The keys without a character, grey and on the keypad with Num Lock off.
    {"GreyUp", Down(VirtualUp, 0x48, 0, EnhancedKey), Ext(ScanUp)},
    {"GreyDown", Down(VirtualDown, 0x50, 0, EnhancedKey), Ext(ScanDown)},
    {"GreyLeft", Down(VirtualLeft, 0x4B, 0, EnhancedKey), Ext(ScanLeft)},
    {"GreyRight", Down(VirtualRight, 0x4D, 0, EnhancedKey), Ext(ScanRight)},
    {"GreyHome", Down(VirtualHome, 0x47, 0, EnhancedKey), Ext(ScanHome)},
    {"GreyEnd", Down(VirtualEnd, 0x4F, 0, EnhancedKey), Ext(ScanEnd)},
    {"GreyPgUp", Down(VirtualPrior, 0x49, 0, EnhancedKey), Ext(ScanPgUp)},
    {"GreyPgDn", Down(VirtualNext, 0x51, 0, EnhancedKey), Ext(ScanPgDn)},
    {"GreyIns", Down(VirtualInsert, 0x52, 0, EnhancedKey), Ext(ScanIns)},
    {"GreyDel", Down(VirtualDelete, 0x53, 0, EnhancedKey), Ext(ScanDel)},
    {"KeypadUpNumLockOff", Down(VirtualUp, 0x48, 0), Ext(ScanUp)},
    {"KeypadDelNumLockOff", Down(VirtualDelete, 0x53, 0), Ext(ScanDel)},
    {"KeypadEightNumLockOn", Down(VirtualNumpad8, 0x48, u'8', NumLockOn), Char('8')},
    {"F1", Down(VirtualF1, 0x3B, 0), Ext(ScanF1)},
    {"F10", Down(VirtualF10, 0x44, 0), Ext(68)},
    {"F11IsNoKeyOfThePc", Down(VirtualF11, 0x57, 0), std::nullopt},
    {"ShiftLeavesArrowsAlone", Down(VirtualUp, 0x48, 0, ShiftPressed | EnhancedKey), Ext(ScanUp)},
    {"CtrlArrowIsNoKey", Down(VirtualLeft, 0x4B, 0, LeftCtrlPressed | EnhancedKey), std::nullopt},
    {"AltF1IsNoKey", Down(VirtualF1, 0x3B, 0, LeftAltPressed), std::nullopt},
    // Keys with a control code.
    {"Enter", Down(VirtualReturn, 0x1C, u'\r'), Char(KeyEnter)},
    {"KeypadEnter", Down(VirtualReturn, 0x1C, u'\r', EnhancedKey), Char(KeyEnter)},
    {"Esc", Down(VirtualEscape, 0x01, 0x1B), Char(KeyEsc)},
    {"EscWithoutItsCharacterAsWineSendsIt", Down(VirtualEscape, 0x01, 0), Char(KeyEsc)},
    {"EnterWithoutItsCharacter", Down(VirtualReturn, 0x1C, 0), Char(KeyEnter)},
    {"AltEscIsNoKey", Down(VirtualEscape, 0x01, 0, LeftAltPressed), std::nullopt},
    {"CyrillicLetterWithoutAKeyAsWineSendsIt", Down(0, 0, u'ж'), Char(0xA6)},
    {"Tab", Down(VirtualTab, 0x0F, u'\t'), Char(KeyTab)},
    {"Backspace", Down(VirtualBack, 0x0E, 0x08), Char(KeyBackspace)},
    {"CtrlBackspaceIsBackspace", Down(VirtualBack, 0x0E, 0x7F, LeftCtrlPressed), Char(KeyBackspace)},
    {"CtrlZIsItsControlCode", Down(VirtualKeyZ, 0x2C, 0x1A, LeftCtrlPressed), Char(0x1A)},
    {"CtrlTwoHasNoCharacter", Down(VirtualKey2, 0x03, 0, LeftCtrlPressed), std::nullopt},
    // Characters of the Latin and the Russian layout, and of none that code page 866 has.
    {"LatinSmall", Down(VirtualKeyA, 0x1E, u'a'), Char('a')},
    {"LatinCapitalWithShift", Down(VirtualKeyA, 0x1E, u'A', ShiftPressed), Char('A')},
    {"LatinCapitalWithCapsLock", Down(VirtualKeyA, 0x1E, u'A', CapsLockOn), Char('A')},
    {"CyrillicSmallA", Down(VirtualKeyF, 0x21, u'а'), Char(0xA0)},
    {"CyrillicSmallEr", Down(0x48, 0x23, u'р'), Char(0xE0)},
    {"CyrillicCapitalYa", Down(VirtualKeyZ, 0x2C, u'Я', ShiftPressed), Char(0x9F)},
    {"CyrillicSmallYo", Down(0xC0, 0x29, u'ё'), Char(0xF1)},
    {"NumeroSign", Down(0x33, 0x04, u'№', ShiftPressed), Char(0xFC)},
    {"LetterOutsideTheCodePage", Down(0x32, 0x03, u'é'), std::nullopt},
    {"HalfOfASurrogatePair", Down(0, 0, 0xD83D), std::nullopt},
    // AltGr types a layout's third level; alone it is no key, nor is Alt with a letter.
    {"AltGrQGivesAt", Down(VirtualKeyQ, 0x10, u'@', AltGr), Char('@')},
    {"AltGrEGivesEuroOutsideThePage", Down(0x45, 0x12, u'€', AltGr), std::nullopt},
    {"AltGrItsCtrlAlone", Down(VirtualControl, 0x1D, 0, LeftCtrlPressed), std::nullopt},
    {"AltGrItsAltAlone", Down(VirtualMenu, 0x38, 0, AltGr | EnhancedKey), std::nullopt},
    {"AltWithALetter", Down(VirtualKeyA, 0x1E, u'a', LeftAltPressed), std::nullopt},
    {"AltWithACyrillicLetter", Down(VirtualKeyF, 0x21, u'а', RightAltPressed), std::nullopt},
    // Modifiers and dead keys alone.
    {"ShiftAlone", Down(VirtualShift, 0x2A, 0, ShiftPressed), std::nullopt},
    {"CtrlAlone", Down(VirtualControl, 0x1D, 0, LeftCtrlPressed), std::nullopt},
    {"AltAlone", Down(VirtualMenu, 0x38, 0, LeftAltPressed), std::nullopt},
    {"CapsLockAlone", Down(VirtualCapital, 0x3A, 0, CapsLockOn), std::nullopt},
    {"WindowsKeyAlone", Down(VirtualLeftWindows, 0x5B, 0, EnhancedKey), std::nullopt},
    {"DeadKey", Down(VirtualOem7, 0x28, 0), std::nullopt},
    // Key-ups, but the one that brings a character typed as Alt and keypad digits.
    {"KeyUpOfALetter", Up(VirtualKeyA, 0x1E, u'a'), std::nullopt},
    {"KeyUpOfAnArrow", Up(VirtualUp, 0x48, 0, EnhancedKey), std::nullopt},
    {"KeyUpOfEnter", Up(VirtualReturn, 0x1C, u'\r'), std::nullopt},
    {"AltUpWithAKeypadCharacter", Up(VirtualMenu, 0x38, u'Ж'), Char(0x86)},
    {"AltUpWithoutACharacter", Up(VirtualMenu, 0x38, 0), std::nullopt},
    {"AltUpWithACharacterOutsideThePage", Up(VirtualMenu, 0x38, u'é'), std::nullopt},
    // A held key comes as one event for several presses.
    {"HeldLetter", Down(VirtualKeyA, 0x1E, u'a', 0, 3), Char('a', 3)},
    {"HeldArrow", Down(VirtualDown, 0x50, 0, EnhancedKey, 5), Ext(ScanDown, 5)},
    {"HeldCyrillicLetter", Down(VirtualKeyF, 0x21, u'а', 0, 2), Char(0xA0, 2)},
    {"RepeatCountZeroIsOnePress", Down(VirtualReturn, 0x1C, u'\r', 0, 0), Char(KeyEnter)},
    {"HeldModifierStillNoKey", Down(VirtualShift, 0x2A, 0, ShiftPressed, 4), std::nullopt},
};

// Holds no state of its own. Its tests register under the prefix Table, which keeps them apart
// from the plain tests below that use the same suite name without this fixture.
class KeyEvents : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEvents, BecomeTheKeysOfThePc) {
  const KeyCase& keyCase = GetParam();
  // Compares the whole optional: whether there is a key, then its code, its extended flag and its
  // count.
  EXPECT_EQ(TranslateKeyEvent(keyCase.event), keyCase.expected);
}

// The last argument names each test after its row instead of its index, so a single row can be
// picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, KeyEvents, ::testing::ValuesIn(KeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(KeyEvents, EveryFunctionKeyToTenGivesItsScanCode) {
  // Counts from zero, so F10 is key 9: scan code 0x3B + 9 = 0x44, which is 68, the number the
  // table gives for it. Going on to 10 would reach F11, which must give no key.
  for (int key = 0; key < 10; ++key) {
    const auto virtualKey = static_cast<std::uint16_t>(VirtualF1 + key);
    EXPECT_EQ(TranslateKeyEvent(Down(virtualKey, static_cast<std::uint16_t>(0x3B + key), 0)), Ext(ScanF1 + key))
        << "F" << key + 1;
  }
}

// Every character of the upper half of the page, typed on whatever layout has it, is its byte.
TEST(KeyEvents, EveryCharacterOfTheUpperHalfOfThePageIsItsByte) {
  // An int, because a byte counter would wrap from 0xFF to 0 and the loop would never end.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    // The way back from byte to glyph to byte must be exact, so two bytes sharing one glyph would
    // make one of them fail.
    const auto character = static_cast<char16_t>(Cp866Glyphs[static_cast<std::size_t>(byte)]);
    // Virtual key and scan code are 0, so the character alone has to be enough.
    EXPECT_EQ(TranslateKeyEvent(Down(0, 0, character)), Char(byte)) << "byte " << byte;
  }
}

}  // namespace
}  // namespace windows_console
