#include "common/files/dos_text_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/scratch_directory.h"

using namespace common;

namespace {

class DosTextFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

  std::vector<std::string> ReadPieces(int limit) {
    DosTextReader reader;
    EXPECT_TRUE(OpenDosTextReader(reader, path.c_str()));
    std::vector<std::string> pieces;
    std::vector<char> buffer(static_cast<std::size_t>(limit));
    while (ReadDosLine(reader, buffer.data(), limit)) pieces.emplace_back(buffer.data());
    CloseDosTextReader(reader);
    return pieces;
  }

  // The first character of every piece that begins with one of Marks, as the block scan finds
  // them in blocks of blockBytes.
  template <char... Marks>
  std::string ScanPieceStartsWith(std::size_t blockBytes) {
    DosTextReader reader;
    EXPECT_TRUE(OpenDosTextReader(reader, path.c_str()));
    std::string starts;
    DosPieceCursor cursor;
    std::vector<char> block(blockBytes);
    while (const std::size_t size = ReadDosBlock(reader, block.data(), block.size()))
      ScanDosPieces(cursor, block.data(), size, 80, [&starts](char first) {
        if (((first == Marks) || ...)) starts += first;
        return true;
      });
    CloseDosTextReader(reader);
    return starts;
  }

  // Of every piece: the marks are every character the files of these tests hold.
  std::string ScanPieceStarts(std::size_t blockBytes) {
    return ScanPieceStartsWith<'\n', '$', '&', 'x', 'y'>(blockBytes);
  }

  test_support::ScratchDirectory scratch;
  std::filesystem::path directory{scratch.Path()};
  std::string path{(directory / "file.txt").string()};
};

using Pieces = std::vector<std::string>;

struct PiecesCase {
  const char* name;
  std::string bytes;
  Pieces pieces;  // as line reads of at most 79 characters give them
};

class DosTextPieces : public DosTextFileTest, public ::testing::WithParamInterface<PiecesCase> {};

std::string LongLine() {
  std::string line(100, 'x');
  line[79] = '$';  // column 80 starts the second piece
  return line;
}

}  // namespace

TEST_P(DosTextPieces, TheseBytesGiveThesePieces) {
  Write(GetParam().bytes);
  EXPECT_EQ(ReadPieces(80), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(Files, DosTextPieces,
                         ::testing::Values(PiecesCase{"CarriageReturnsAreDroppedAndLinesKeepTheirEnd",
                                                      "$one\r\n$two\r\nthree",
                                                      {"$one\n", "$two\n", "three"}},
                                           PiecesCase{"CtrlZEndsTheFile",
                                                      "a\r\nb\x1A"
                                                      "c\r\nd\r\n",
                                                      {"a\n", "b"}},
                                           PiecesCase{"LongLinesComeInPiecesOf79",
                                                      LongLine() + "\r\n" + std::string(200, 'z') + "\n",
                                                      {std::string(79, 'x'), "$" + std::string(20, 'x') + "\n",
                                                       std::string(79, 'z'), std::string(79, 'z'),
                                                       std::string(42, 'z') + "\n"}},
                                           PiecesCase{"CarriageReturnsDoNotCountTowardsThePieceLength",
                                                      std::string(78, 'a') + "\r\r\r\nb\n",
                                                      {std::string(78, 'a') + "\n", "b\n"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The scan in blocks must cut every file exactly where the line reads cut it, whatever the block
// size: lines about as long as a piece or of several pieces, runs of bytes 13, a byte 26 somewhere
// or nowhere.
TEST_F(DosTextFileTest, BlockScanFindsThePiecesTheLineReadsGive) {
  std::mt19937 random(20261224);
  for (int file = 0; file < 300; ++file) {
    // Lines about as long as a piece, or of several pieces each.
    const bool longLines = file % 2 == 1;
    const std::string alphabet = longLines ? "xxxxxxxxxxxxxxxx$$&\r" : "xxxxxxxxxxxxxxxx$$&\r\r\n\n\n";
    std::string bytes;
    const std::size_t size = random() % 1200;
    for (std::size_t i = 0; i < size; ++i) bytes += alphabet[random() % alphabet.size()];
    const std::size_t lineBytes = longLines ? 150 + random() % 250 : 70;
    for (std::size_t line = 0; line < bytes.size(); line += lineBytes + random() % 20) bytes[line] = '\n';
    if (file % 3 == 0 && !bytes.empty()) bytes[random() % bytes.size()] = 26;
    if (file % 5 == 0) bytes.append(std::string(79 + random() % 3, '\r') + std::string(160, 'y'));
    Write(bytes);
    std::string expected;
    for (const std::string& piece : ReadPieces(80)) expected += piece.empty() ? '\0' : piece[0];
    for (const std::size_t blockBytes : {1u, 2u, 79u, 80u, 81u, 158u, 237u, 4096u}) {
      SCOPED_TRACE("file " + std::to_string(file) + ", blocks of " + std::to_string(blockBytes));
      EXPECT_EQ(ScanPieceStarts(blockBytes), expected);
    }
  }
}

// Marks that are rare, in lines of many pieces with runs of text and of bytes 13 between them:
// marks set at piece starts and just beside them, line ends on every side of a block's edge.
TEST_F(DosTextFileTest, AScanForRareMarksFindsThePiecesTheLineReadsGive) {
  std::mt19937 random(20261226);
  for (int file = 0; file < 150; ++file) {
    std::string bytes;
    const std::size_t size = random() % 20000;
    while (bytes.size() < size) {
      const std::size_t length = random() % 4 == 0   ? 79 * (1 + random() % 5)
                                 : random() % 8 == 0 ? random() % 3000
                                                     : random() % 400;
      for (std::size_t character = 0; character < length; ++character) {
        if (random() % 60 == 0) bytes.append(1 + random() % 70, '\r');
        const std::size_t offset = character % 79;
        const bool nearPieceStart = offset == 0 || offset == 1 || offset == 78;
        bytes += random() % (nearPieceStart ? 3 : 300) == 0 ? "$&"[random() % 2] : 'x';
      }
      bytes += random() % 2 == 0 ? "\r\n" : "\n";
    }
    if (file % 4 == 0 && !bytes.empty()) bytes[random() % bytes.size()] = 26;
    Write(bytes);
    std::string expected;
    for (const std::string& piece : ReadPieces(80))
      if (piece[0] == '$' || piece[0] == '&') expected += piece[0];
    for (const std::size_t blockBytes : {1u, 63u, 64u, 65u, 79u, 128u, 1000u, 4096u, 128u * 1024u}) {
      SCOPED_TRACE("file " + std::to_string(file) + ", blocks of " + std::to_string(blockBytes));
      EXPECT_EQ((ScanPieceStartsWith<'$', '&'>(blockBytes)), expected);
    }
  }
}

TEST_F(DosTextFileTest, EmptyFileGivesNothingAndMissingFileDoesNotOpen) {
  Write("");
  EXPECT_TRUE(ReadPieces(80).empty());
  DosTextReader reader;
  EXPECT_FALSE(OpenDosTextReader(reader, (directory / "absent.txt").string().c_str()));
}

// A directory is no file to read; a stream on one is how a read that fails is shown here.
TEST_F(DosTextFileTest, ADirectoryIsNotOpenedAndAReadThatFailsIsAFailureNotData) {
  DosTextReader reader;
  EXPECT_FALSE(OpenDosTextReader(reader, directory.string().c_str()));
  reader.stream = std::fopen(directory.string().c_str(), "rb");
  if (reader.stream == nullptr)
    GTEST_SKIP() << "this system refuses to open a directory as a stream, so no read of one can be tried";
  char buffer[80];
  EXPECT_FALSE(ReadDosLine(reader, buffer, 80));
  EXPECT_TRUE(reader.failed);
  CloseDosTextReader(reader);
}

TEST_F(DosTextFileTest, NulBytesAreKeptInsideAPiece) {
  Write(std::string("$a\0b\n", 5));
  DosTextReader reader;
  ASSERT_TRUE(OpenDosTextReader(reader, path.c_str()));
  char buffer[80];
  ASSERT_TRUE(ReadDosLine(reader, buffer, 80));
  EXPECT_EQ(std::string(buffer, 5), std::string("$a\0b\n", 5));
  CloseDosTextReader(reader);
}

TEST_F(DosTextFileTest, WritingTurnsLineFeedsIntoCrLf) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(WriteDosText(stream, "0 0 9\n$2$2$45\n&&&&&&&&&&"));
  std::fclose(stream);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "0 0 9\r\n$2$2$45\r\n&&&&&&&&&&");
}
