#include "textui/terminal/key_decoder.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "textui/console/console.h"
#include "textui/terminal/terminfo_keys.h"

using namespace console;
using namespace terminal;

void PrintTo(const DecodedKey& key, std::ostream* out) {
  if (key.mouse) {
    *out << "mouse " << static_cast<int>(key.mouse->action) << " at " << key.mouse->column << "," << key.mouse->row;
    return;
  }
  *out << (key.extended ? "0 " : "") << static_cast<int>(key.code);
}

namespace {

DecodedKey Char(int code) { return {static_cast<std::uint8_t>(code), false}; }
DecodedKey Ext(int scanCode) { return {static_cast<std::uint8_t>(scanCode), true}; }
DecodedKey Mouse(MouseAction action, int column, int row) {
  return {0, false, MouseEvent{action, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)}};
}
DecodedKey Click(int column, int row) { return Mouse(MouseAction::LeftPress, column, row); }
using Keys = std::vector<DecodedKey>;

Keys Feed(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys;
  for (const char byte : bytes) FeedKeyByte(decoder, static_cast<std::uint8_t>(byte), keys);
  return keys;
}

// The keys of bytes that arrived together, then nothing more within the escape delay.
Keys FeedAndWait(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys = Feed(decoder, bytes);
  ExpireEscape(decoder, keys);
  return keys;
}

// The terminfo entry of a terminal type, loaded for the time of a test.
class TerminfoEntry {
 public:
  explicit TerminfoEntry(const char* type) {
    const int fd = ::open("/dev/null", O_WRONLY);
    int status = 0;
    loaded_ = setupterm(type, fd, &status) == OK;
    ::close(fd);
  }
  ~TerminfoEntry() {
    if (loaded_) del_curterm(cur_term);
  }
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
};

class TerminalKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalKeys, EveryKeyOfTheTerminfoEntryDecodes) {
  const TerminfoEntry entry(GetParam());
  ASSERT_TRUE(entry.loaded()) << "no terminfo entry for " << GetParam() << " (the ncurses-term package has it)";
  KeyDecoder decoder = MakeKeyDecoder(TerminfoKeySequences());
  struct Capability {
    const char* name;
    DecodedKey key;
  };
  const Capability capabilities[] = {
      {"kcuu1", Ext(ScanUp)},      {"kcud1", Ext(ScanDown)}, {"kcub1", Ext(ScanLeft)}, {"kcuf1", Ext(ScanRight)},
      {"khome", Ext(ScanHome)},    {"kend", Ext(ScanEnd)},   {"kpp", Ext(ScanPgUp)},   {"knp", Ext(ScanPgDn)},
      {"kich1", Ext(ScanIns)},     {"kdch1", Ext(ScanDel)},  {"kf1", Ext(ScanF1)},     {"kf2", Ext(ScanF1 + 1)},
      {"kf3", Ext(ScanF1 + 2)},    {"kf4", Ext(ScanF1 + 3)}, {"kf5", Ext(ScanF1 + 4)}, {"kf6", Ext(ScanF1 + 5)},
      {"kf7", Ext(ScanF1 + 6)},    {"kf8", Ext(ScanF1 + 7)}, {"kf9", Ext(ScanF1 + 8)}, {"kf10", Ext(ScanF1 + 9)},
      {"kbs", Char(KeyBackspace)},
  };
  for (const Capability& capability : capabilities) {
    const char* bytes = tigetstr(capability.name);
    ASSERT_TRUE(bytes != nullptr && bytes != reinterpret_cast<char*>(-1)) << GetParam() << " lacks " << capability.name;
    // Arriving in one piece, the key needs no wait.
    Keys keys = Feed(decoder, bytes);
    EXPECT_FALSE(EscapeIncomplete(decoder)) << GetParam() << " " << capability.name;
    ExpireEscape(decoder, keys);
    EXPECT_EQ(keys, Keys{capability.key}) << GetParam() << " " << capability.name;
  }
  if (const char* enter = tigetstr("kent"); enter != nullptr && enter != reinterpret_cast<char*>(-1)) {
    EXPECT_EQ(FeedAndWait(decoder, enter), Keys{Char(KeyEnter)}) << GetParam() << " kent";
  }
}

// Whatever the terminfo entry says, terminals send cursor keys in both modes, and a program can
// be run under a TERM that is not quite the terminal's.
TEST_P(TerminalKeys, KeysOfTheOtherModesAndFamiliesDecodeToo) {
  const TerminfoEntry entry(GetParam());
  ASSERT_TRUE(entry.loaded());
  KeyDecoder decoder = MakeKeyDecoder(TerminfoKeySequences());
  const std::pair<const char*, DecodedKey> cases[] = {
      {"\x1B[A", Ext(ScanUp)},    {"\x1BOA", Ext(ScanUp)},      {"\x1B[D", Ext(ScanLeft)}, {"\x1B[H", Ext(ScanHome)},
      {"\x1BOF", Ext(ScanEnd)},   {"\x1B[1~", Ext(ScanHome)},   {"\x1B[4~", Ext(ScanEnd)}, {"\x1B[7~", Ext(ScanHome)},
      {"\x1B[[A", Ext(ScanF1)},   {"\x1B[[E", Ext(ScanF1 + 4)}, {"\x1B[11~", Ext(ScanF1)}, {"\x1BOP", Ext(ScanF1)},
      {"\x1BOM", Char(KeyEnter)}, {"\x1BOp", Char('0')},        {"\x1BOy", Char('9')},     {"\x1BOn", Char('.')},
  };
  for (const auto& [bytes, key] : cases)
    EXPECT_EQ(FeedAndWait(decoder, bytes), Keys{key}) << GetParam() << " " << bytes + 1;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalKeys,
                         ::testing::Values("xterm", "xterm-256color", "linux", "screen", "tmux-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& character : name)
                             if (character == '-') character = '_';
                           return name;
                         });

TEST(KeyDecoder, SingleBytesHaveThePcKeysMeanings) {
  KeyDecoder decoder = MakeKeyDecoder({});
  const std::pair<std::string, Keys> cases[] = {
      {"a", {Char('a')}},       {"\x7F", {Char(KeyBackspace)}},   {"\b", {Char(KeyBackspace)}},
      {"\r", {Char(KeyEnter)}}, {"\n", {Char(KeyEnter)}},         {"\t", {Char(KeyTab)}},
      {"\x01", {Char(1)}},      {std::string(1, '\0'), {Ext(3)}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Feed(decoder, bytes), keys) << static_cast<int>(bytes[0]);
}

TEST(KeyDecoder, Utf8CharactersBecomeTheirCodePage866Bytes) {
  KeyDecoder decoder = MakeKeyDecoder({});
  const std::pair<const char*, Keys> cases[] = {
      {"я", {Char(0xEF)}},
      {"АЁё", {Char(0x80), Char(0xF0), Char(0xF1)}},
      {"№", {Char(0xFC)}},
      {"\xC2\xA0", {Char(0xFF)}},  // no-break space
      {"╬", {Char(0xCE)}},
      {"€z", {Char('z')}},  // not in code page 866
      {"😀z", {Char('z')}},
      {"\x8Fz", {Char('z')}},          // a continuation byte alone
      {"\xD1z", {Char('z')}},          // a character cut short
      {"\xC0\xAFz", {Char('z')}},      // an overlong '/'
      {"\xED\xA0\x80z", {Char('z')}},  // a surrogate
      {"\xF8\x88\x80\x80\x80z", {Char('z')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(Feed(decoder, bytes), keys) << bytes;
}

TEST(KeyDecoder, LoneEscIsEscOnlyOnceTheDelayHasPassed) {
  KeyDecoder decoder = MakeKeyDecoder({});
  EXPECT_EQ(Feed(decoder, "\x1B"), Keys{});
  EXPECT_TRUE(EscapeIncomplete(decoder));
  Keys keys;
  ExpireEscape(decoder, keys);
  EXPECT_EQ(keys, Keys{Char(KeyEsc)});
  EXPECT_FALSE(EscapeIncomplete(decoder));
  EXPECT_EQ(FeedAndWait(decoder, "\x1B\x1B"), (Keys{Char(KeyEsc), Char(KeyEsc)}));
  EXPECT_EQ(FeedAndWait(decoder, "\x1B\x1B[B"), (Keys{Char(KeyEsc), Ext(ScanDown)}));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaitsForItsRest) {
  KeyDecoder decoder = MakeKeyDecoder({});
  EXPECT_EQ(Feed(decoder, "\x1B["), Keys{});
  EXPECT_TRUE(EscapeIncomplete(decoder));
  EXPECT_EQ(Feed(decoder, "1"), Keys{});
  EXPECT_EQ(Feed(decoder, "5~"), Keys{Ext(ScanF1 + 4)});
  EXPECT_EQ(Feed(decoder, "\x1B[["), Keys{});
  EXPECT_EQ(Feed(decoder, "B"), Keys{Ext(ScanF1 + 1)});
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  KeyDecoder decoder = MakeKeyDecoder({});
  const std::pair<std::string, Keys> cases[] = {
      {"\x1B[1;5Az", {Char('z')}},  // Ctrl-Up
      {"\x1B[200~z", {Char('z')}},  // start of a paste
      {"\x1B[[Zz", {Char('z')}},    // no such Linux console key
      {"\x1BO2Pz", {Char('z')}},    // Shift-F1 of old xterms
      {"\x1B[24~z", {Char('z')}},   // F12
      {"\x1Bxz", {Char('z')}},      // Alt-x
      {"\x1B\x7Fz", {Char('z')}},   // Alt-Backspace
      {"\x1Bяz", {Char('z')}},      // Alt with a Russian letter
      {"\x1B[", {}},                // cut off, nothing more came
      {"\x1BO", {}},
      {"\x1B[" + std::string(100, '1') + "Az", {Char('z')}},  // a runaway sequence
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(FeedAndWait(decoder, bytes), keys) << bytes.substr(1);
}

// A terminal's replies and reports are no keys, whatever bytes they hold: each is one ignored key.
TEST(KeyDecoder, StringsAndUnheededMouseReportsOfTheTerminalAreSwallowedWhole) {
  KeyDecoder decoder = MakeKeyDecoder({});
  const std::pair<std::string, Keys> cases[] = {
      {"\x1B]11;rgb:0000/0000/0000\x07z", {Char('z')}},  // OSC reply ended by BEL
      {"\x1B]0;title\x1B\\z", {Char('z')}},              // OSC ended by ST
      {"\x1B]2;Привет\r\n\t\x7F\x1B\\z", {Char('z')}},   // text, line ends and controls inside
      {"\x1BP1$r0m\x1B\\z", {Char('z')}},                // DCS reply
      {"\x1BP\x07still inside\x1B\\z", {Char('z')}},     // BEL ends an OSC only
      {"\x1BXsos\x1B\\z", {Char('z')}},                  // SOS
      {"\x1B^pm\x1B\\z", {Char('z')}},                   // PM
      {"\x1B_Gi=1;OK\x1B\\z", {Char('z')}},              // APC, as a graphics reply
      {"\x1B[M\x23\xFF\x9Fz", {Char('z')}},              // X10 release, bytes above 0x7E
      {"\x1B[M\x23\r\x1Bz", {Char('z')}},                // or any other bytes
      {"\x1B]0;cut off\x1B[A", {Ext(ScanUp)}},           // an Esc that is no ST begins a key
      {"\x1B]" + std::string(5000, 'x') + "\x07z", {Char('z')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(FeedAndWait(decoder, bytes), keys) << bytes.substr(1);
  // Alt with ] or P typed alone: nothing follows within the delay, and the next key is a key.
  EXPECT_EQ(FeedAndWait(decoder, "\x1B]"), Keys{});
  EXPECT_EQ(FeedAndWait(decoder, "z"), Keys{Char('z')});
  // A terminal whose own keys begin so keeps them.
  KeyDecoder vt52 = MakeKeyDecoder({{"\x1BP", Ext(ScanF1)}, {"\x1B[M", Ext(ScanF1 + 1)}});
  EXPECT_EQ(FeedAndWait(vt52, "\x1BPz\x1B[Mz"), (Keys{Ext(ScanF1), Char('z'), Ext(ScanF1 + 1), Char('z')}));
}

// The left button's press and the wheel, in xterm's SGR form (any column) and the older X10 form
// (bytes offset by 32); the other buttons, releases, drags and Shift held (the terminal's own
// selection) make nothing, and no number, however long, overflows.
TEST(KeyDecoder, MouseReportsBecomeClicksAndTheWheel) {
  KeyDecoder decoder = MakeKeyDecoder(TerminfoKeySequences());
  const std::pair<std::string, Keys> cases[] = {
      {"\x1B[<0;10;5Mz", {Click(10, 5), Char('z')}},
      {"\x1B[<0;300;25M", {Click(300, 25)}},  // right of column 223, which X10 cannot tell
      {"\x1B[<64;1;1M\x1B[<65;80;25M", {Mouse(MouseAction::WheelUp, 1, 1), Mouse(MouseAction::WheelDown, 80, 25)}},
      {"\x1B[<8;2;3M\x1B[<16;2;3M", {Click(2, 3), Click(2, 3)}},  // Meta or Ctrl held
      {"\x1B[<0;10;5mz", {Char('z')}},                            // the release
      {"\x1B[<1;10;5M\x1B[<2;10;5Mz", {Char('z')}},               // the middle and the right button
      {"\x1B[<32;10;5M\x1B[<35;11;5Mz", {Char('z')}},             // a drag, a move with no button
      {"\x1B[<4;10;5M\x1B[<68;10;5Mz", {Char('z')}},              // Shift held
      {"\x1B[<66;10;5M\x1B[<67;10;5Mz", {Char('z')}},             // the wheel tilted sideways
      {"\x1B[<0;99999999999;5M", {Click(32767, 5)}},
      {"\x1B[<99999999999;1;1Mz", {Char('z')}},
      {"\x1B[<0;5Mz", {Char('z')}},  // malformed reports
      {"\x1B[<;5;5Mz", {Char('z')}},
      {"\x1B[<0;5;5;5Mz", {Char('z')}},
      {"\x1B[<0;5:5Mz", {Char('z')}},
      {"\x1B[M !!z", {Click(1, 1), Char('z')}},
      {"\x1B[M \xFF\x39", {Click(223, 25)}},
      {"\x1B[M`!!\x1B[Ma!!", {Mouse(MouseAction::WheelUp, 1, 1), Mouse(MouseAction::WheelDown, 1, 1)}},
      {"\x1B[M#!!\x1B[M\"!!\x1B[M$!!\x1B[M@!!z", {Char('z')}},  // release, right, Shift, drag
      {"\x1B[M\x10!!z", {Char('z')}},                           // a button byte below the offset
      {"a\x1B[<0;2;2Mb\x1B[Ac", {Char('a'), Click(2, 2), Char('b'), Ext(ScanUp), Char('c')}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(FeedAndWait(decoder, bytes), keys) << bytes.substr(1);
  // A report is whole with its last byte: a click waits for no escape delay.
  const std::pair<std::string, DecodedKey> whole[] = {{"\x1B[<0;10;5M", Click(10, 5)}, {"\x1B[M !!", Click(1, 1)}};
  for (const auto& [report, click] : whole) {
    EXPECT_EQ(Feed(decoder, report), Keys{click});
    EXPECT_FALSE(EscapeIncomplete(decoder));
  }
}

TEST(KeyDecoder, ByteThatCannotBelongToASequenceEndsItAndCounts) {
  KeyDecoder decoder = MakeKeyDecoder({});
  EXPECT_EQ(FeedAndWait(decoder, "\x1B[1\r"), Keys{Char(KeyEnter)});
  EXPECT_EQ(FeedAndWait(decoder, "\x1B[1я"), Keys{Char(0xEF)});
  EXPECT_EQ(FeedAndWait(decoder, "\x1B[12\x1B[A"), Keys{Ext(ScanUp)});
}

TEST(KeyDecoder, EscTypedFastBeforeAControlKeyIsTwoKeys) {
  KeyDecoder decoder = MakeKeyDecoder({});
  EXPECT_EQ(FeedAndWait(decoder, "\x1B\r"), (Keys{Char(KeyEsc), Char(KeyEnter)}));
  EXPECT_EQ(FeedAndWait(decoder, "\x1B\t"), (Keys{Char(KeyEsc), Char(KeyTab)}));
  EXPECT_EQ(FeedAndWait(decoder, "\x1B\b"), (Keys{Char(KeyEsc), Char(KeyBackspace)}));
  EXPECT_EQ(FeedAndWait(decoder, "\x1B\x1B"), (Keys{Char(KeyEsc), Char(KeyEsc)}));
}

TEST(KeyDecoder, TerminalsOwnSequencesWinOverTheCommonOnes) {
  // vt100 sends Esc O w for F9, which elsewhere is the keypad's 7.
  KeyDecoder decoder = MakeKeyDecoder({{"\x1BOw", Ext(ScanF1 + 8)}, {"not an escape", Char('q')}});
  EXPECT_EQ(FeedAndWait(decoder, "\x1BOw"), Keys{Ext(ScanF1 + 8)});
  EXPECT_EQ(FeedAndWait(decoder, "\x1BOx"), Keys{Char('8')});
  EXPECT_EQ(FeedAndWait(decoder, "n"), Keys{Char('n')});
}

TEST(KeyDecoder, KnownSequenceThatALongerOneExtendsIsTakenWhenNothingFollows) {
  KeyDecoder decoder = MakeKeyDecoder({{"\x1B[5", Ext(ScanPgUp)}});
  EXPECT_EQ(Feed(decoder, "\x1B[5"), Keys{});
  EXPECT_EQ(FeedAndWait(decoder, ""), Keys{Ext(ScanPgUp)});
  EXPECT_EQ(FeedAndWait(decoder, "\x1B[5~"), Keys{Ext(ScanPgUp)});
}

// Whatever arrives, the decoder gives only keys the console knows and is ready for the next key.
TEST(KeyDecoder, AnyBytesLeaveItReadyForTheNextKey) {
  const std::set<int> scanCodes = {3,          ScanF1,     ScanF1 + 1, ScanF1 + 2, ScanF1 + 3, ScanF1 + 4, ScanF1 + 5,
                                   ScanF1 + 6, ScanF1 + 7, ScanF1 + 8, ScanF1 + 9, ScanHome,   ScanUp,     ScanPgUp,
                                   ScanLeft,   ScanRight,  ScanEnd,    ScanDown,   ScanPgDn,   ScanIns,    ScanDel};
  std::mt19937 random(866);
  static const char pieces[] = "\x1B[O;~0123456789ABCDPQRSHFxz\x7F\r\xD1\x8F\xE2\x95\x90\x80";
  const std::string alphabet(pieces, sizeof pieces - 1);
  for (int round = 0; round < 2000; ++round) {
    KeyDecoder decoder = MakeKeyDecoder({});
    std::string bytes;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i)
      bytes += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    for (const DecodedKey& key : FeedAndWait(decoder, bytes)) {
      EXPECT_TRUE(!key.extended || scanCodes.contains(key.code)) << static_cast<int>(key.code);
    }
    EXPECT_EQ(FeedAndWait(decoder, "\x1B[A"), Keys{Ext(ScanUp)});
  }
}

}  // namespace
