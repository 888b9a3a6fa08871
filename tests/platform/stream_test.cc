/*
 * Checks readers over memory and over files, and the file writer, through the public stream
 * interface. Seeking is table-driven: a row of SeekCase goes through RunSeekCases, which opens a
 * reader, places it, seeks and reads a byte, so that position, data and end flag are checked
 * together. The two tables differ where the readers do: a seek past the end fails in memory but
 * succeeds in a file. The remaining tests cover item counts, ownership of the source bytes,
 * truncation and flushing, and paths that give no stream.
 */
#include "include/cef_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "tests/support/temp_home.h"

namespace {

using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// The array also holds the terminating null and is 11 bytes long, so kSize is given separately.
// The digit at offset n is n, which lets a row's expected byte be read off its position.
constexpr char kData[] = "0123456789";
constexpr int64_t kSize = 10;

// One seek from |start|, then a one-byte read.
struct SeekCase {
  const char* what;
  int64_t start;
  int64_t offset;
  int whence;
  // Where this is false, the row's tell equals its start, because a failed seek must leave the
  // position alone.
  bool seek_ok;
  int64_t tell;   // after the seek
  int next_byte;  // what the read returns, -1 for nothing
  bool eof;       // after the read
};

// Takes a function that opens a reader, not a reader, so that neither the position nor the end
// flag of one row carries over to the next.
void RunSeekCases(const SeekCase* cases,
                  size_t count,
                  const std::function<CefRefPtr<CefStreamReader>()>& open) {
  for (size_t i = 0; i < count; ++i) {
    const SeekCase& c = cases[i];
    SCOPED_TRACE(c.what);
    CefRefPtr<CefStreamReader> reader = open();
    ASSERT_TRUE(reader);
    // A failed ASSERT returns from this function and skips the remaining rows, since nothing after
    // a wrong start position would mean much.
    ASSERT_EQ(reader->Seek(c.start, SEEK_SET), 0);
    EXPECT_EQ(reader->Seek(c.offset, c.whence) == 0, c.seek_ok);
    EXPECT_EQ(reader->Tell(), c.tell);
    char byte = 0;
    const size_t n = reader->Read(&byte, 1, 1);
    EXPECT_EQ(n == 1 ? static_cast<int>(byte) : -1, c.next_byte);
    EXPECT_EQ(reader->Eof() != 0, c.eof);
  }
}

// In the row "set to last byte" the read moves the position from 9 to 10, the size, so Eof() is
// already true although the read was complete. The same row in the file test expects false.
TEST(StreamTest, MemoryReaderSeeksWithinBounds) {
  // The memory reader keeps its position within [0, size]; Eof() is true
  // once the position reaches the end.
  const SeekCase cases[] = {
      {"set to start", 5, 0, SEEK_SET, true, 0, '0', false},
      {"set to last byte", 0, 9, SEEK_SET, true, 9, '9', true},
      {"set to end", 0, kSize, SEEK_SET, true, kSize, -1, true},
      {"set past end fails", 3, kSize + 1, SEEK_SET, false, 3, '3', false},
      {"set before start fails", 3, -1, SEEK_SET, false, 3, '3', false},
      {"cur backwards", 7, -3, SEEK_CUR, true, 4, '4', false},
      {"cur forwards", 2, 5, SEEK_CUR, true, 7, '7', false},
      {"cur past end fails", 7, 4, SEEK_CUR, false, 7, '7', false},
      {"cur before start fails", 2, -3, SEEK_CUR, false, 2, '2', false},
      {"end", 0, 0, SEEK_END, true, kSize, -1, true},
      {"end backwards", 0, -kSize, SEEK_END, true, 0, '0', false},
      {"end past end fails", 1, 1, SEEK_END, false, 1, '1', false},
      {"end before start fails", 1, -kSize - 1, SEEK_END, false, 1, '1', false},
      {"bad whence fails", 1, 0, 42, false, 1, '1', false},
  };
  RunSeekCases(cases, std::size(cases),
               [] { return CefStreamReader::CreateForData(kData, kSize); });
}

TEST(StreamTest, FileReaderSeeksLikeStdio) {
  // Past the end is a valid position for a file; Eof() turns true when a
  // read comes up short.
  TempDir dir;
  const std::string path = dir.path() + "/data";
  ASSERT_TRUE(WriteFile(path, kData));
  const SeekCase cases[] = {
      {"set to start", 5, 0, SEEK_SET, true, 0, '0', false},
      {"set to last byte", 0, 9, SEEK_SET, true, 9, '9', false},
      {"set to end", 0, kSize, SEEK_SET, true, kSize, -1, true},
      {"set past end", 3, kSize + 5, SEEK_SET, true, kSize + 5, -1, true},
      {"set before start fails", 3, -1, SEEK_SET, false, 3, '3', false},
      {"cur backwards", 7, -3, SEEK_CUR, true, 4, '4', false},
      {"cur before start fails", 2, -3, SEEK_CUR, false, 2, '2', false},
      {"end backwards", 0, -kSize, SEEK_END, true, 0, '0', false},
      {"end past end", 1, 2, SEEK_END, true, kSize + 2, -1, true},
      {"end before start fails", 1, -kSize - 1, SEEK_END, false, 1, '1', false},
  };
  RunSeekCases(cases, std::size(cases),
               [&] { return CefStreamReader::CreateForFile(path); });
}

TEST(StreamTest, ReadReturnsWholeItemsOnly) {
  TempDir dir;
  const std::string path = dir.path() + "/data";
  ASSERT_TRUE(WriteFile(path, kData));
  CefRefPtr<CefStreamReader> readers[] = {
      CefStreamReader::CreateForData(kData, kSize),
      CefStreamReader::CreateForFile(path)};
  for (const auto& reader : readers) {
    ASSERT_TRUE(reader);
    char buffer[16] = {};
    // Three items of 4 bytes need 12, but only 10 are there: two whole items are counted, and only
    // their 8 bytes are compared.
    EXPECT_EQ(reader->Read(buffer, 4, 3), 2u);
    EXPECT_EQ(std::string(buffer, 8), "01234567");
    EXPECT_EQ(reader->Read(buffer, 0, 3), 0u);
    // Sets a known position, so the test assumes nothing about where the incomplete third item
    // left either reader.
    ASSERT_EQ(reader->Seek(8, SEEK_SET), 0);
    // Only 2 of the 16 bytes asked for remain after offset 8. The short read makes Eof() true for
    // the file reader as well as the memory one.
    EXPECT_EQ(reader->Read(buffer, 1, 16), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_NE(reader->Eof(), 0);
  }
}

TEST(StreamTest, MemoryReaderKeepsPrivateCopy) {
  std::string source = "abc";
  CefRefPtr<CefStreamReader> reader =
      CefStreamReader::CreateForData(source.data(), source.size());
  ASSERT_TRUE(reader);
  // A reader that still pointed into the string's storage would now return "xyz".
  source.assign("xyz");
  char buffer[3] = {};
  ASSERT_EQ(reader->Read(buffer, 1, 3), 3u);
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_FALSE(reader->MayBlock());

  // Null data is accepted with size 0 and gives a stream that is at its end before the first read.
  // With a size of 4 it gives no reader.
  CefRefPtr<CefStreamReader> empty = CefStreamReader::CreateForData(nullptr, 0);
  ASSERT_TRUE(empty);
  EXPECT_NE(empty->Eof(), 0);
  EXPECT_EQ(empty->Read(buffer, 1, 1), 0u);
  EXPECT_FALSE(CefStreamReader::CreateForData(nullptr, 4));
}

TEST(StreamTest, UnreadableFileGivesNoReader) {
  TempDir dir;
  EXPECT_FALSE(CefStreamReader::CreateForFile(dir.path() + "/missing"));
  // Linux lets a folder be opened for reading and fails only at the read, so this case is separate
  // from the missing file.
  EXPECT_FALSE(CefStreamReader::CreateForFile(dir.path()));
  EXPECT_FALSE(CefStreamReader::CreateForFile(""));
}

TEST(StreamTest, WriterTruncatesSeeksAndFlushes) {
  TempDir dir;
  const std::string path = dir.path() + "/out";
  // The old content is longer than what is written below, so without truncation its tail would
  // show up after "abXYef".
  ASSERT_TRUE(WriteFile(path, "a much longer previous content"));
  CefRefPtr<CefStreamWriter> writer = CefStreamWriter::CreateForFile(path);
  ASSERT_TRUE(writer);
  EXPECT_EQ(writer->Write("abcdef", 2, 3), 3u);
  EXPECT_EQ(writer->Tell(), 6);
  // Four back from the end at 6 is offset 2, so "XY" replaces "cd".
  ASSERT_EQ(writer->Seek(-4, SEEK_END), 0);
  EXPECT_EQ(writer->Write("XY", 1, 2), 2u);
  EXPECT_NE(writer->Seek(-1, SEEK_SET), 0);
  EXPECT_EQ(writer->Flush(), 0);
  // The file is read while the writer is still open, so the bytes must have left any buffer by the
  // time Flush returns. The second read checks that releasing the writer changes nothing.
  EXPECT_EQ(ReadFile(path), "abXYef");
  writer = nullptr;
  EXPECT_EQ(ReadFile(path), "abXYef");
}

TEST(StreamTest, WriterFailsWhereNoFileCanBeCreated) {
  TempDir dir;
  EXPECT_FALSE(CefStreamWriter::CreateForFile(dir.path() + "/no/such/dir/f"));
  EXPECT_FALSE(CefStreamWriter::CreateForFile(dir.path()));
}

}  // namespace
