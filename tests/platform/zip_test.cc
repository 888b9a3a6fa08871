/*
 * Checks CefZipDirectory by reading its archives back with a separate implementation, minizip's
 * unzip API. ZipTest builds a source tree with nested, empty and hidden folders and symbolic
 * links, plus an output folder outside that tree. ReadArchive turns an archive into a map from
 * entry name to content and date, and Contents strips the dates for whole-archive comparisons.
 * FolderNames lists a folder, to show that nothing besides the archive is left on disk.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "include/cef_file_util.h"
#include "tests/support/temp_home.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

struct Entry {
  std::string content;
  tm_unz date = {};
};

// Every entry of the archive by name, read with minizip's unzip API.
std::map<std::string, Entry> ReadArchive(const std::string& path) {
  // An archive that cannot be opened gives an empty map, which then fails the caller's comparison.
  std::map<std::string, Entry> entries;
  unzFile zip = unzOpen64(path.c_str());
  if (!zip)
    return entries;
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK;
       rc = unzGoToNextFile(zip)) {
    char name[512] = {};
    unz_file_info64 info;
    // Both calls work on the entry the loop has moved to. The first copies its name into the
    // zeroed buffer, the second opens it for reading.
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0,
                                nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
      ADD_FAILURE() << "unreadable entry in " << path;
      break;
    }
    Entry& entry = entries[name];
    entry.date = info.tmu_date;
    std::vector<char> buffer(4096);
    int n = 0;
    // A read returns the number of bytes, 0 at the end of the entry and a negative value on error,
    // which the check after the loop tells apart. The 100000-byte file takes at least 25 rounds of
    // 4096 bytes.
    while ((n = unzReadCurrentFile(zip, buffer.data(),
                                   static_cast<unsigned>(buffer.size()))) > 0) {
      entry.content.append(buffer.data(), static_cast<size_t>(n));
    }
    EXPECT_EQ(n, 0) << name;
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK) << name;  // checks the CRC
  }
  unzClose(zip);
  return entries;
}

std::map<std::string, std::string> Contents(
    const std::map<std::string, Entry>& entries) {
  std::map<std::string, std::string> out;
  for (const auto& [name, entry] : entries)
    out[name] = entry.content;
  return out;
}

// Lists direct members only, hidden ones included and in no particular order. A folder that cannot
// be read gives an empty list.
std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    names.push_back(e.path().filename().string());
  return names;
}

class ZipTest : public testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.path() + "/src";
    out_ = dir_.path() + "/out";
    ASSERT_TRUE(CefCreateDirectory(src_ + "/sub/empty"));
    ASSERT_TRUE(CefCreateDirectory(src_ + "/.hiddendir"));
    ASSERT_TRUE(CefCreateDirectory(out_));
    ASSERT_TRUE(WriteFile(src_ + "/a.txt", "alpha"));
    // Larger than the 4096-byte read buffer, so its content has to be put together from several
    // reads.
    ASSERT_TRUE(WriteFile(src_ + "/sub/b.txt", std::string(100000, 'b')));
    ASSERT_TRUE(WriteFile(src_ + "/.hidden", "secret"));
    ASSERT_TRUE(WriteFile(src_ + "/.hiddendir/x.txt", "x"));
    ASSERT_TRUE(WriteFile(dir_.path() + "/outside", "outside"));
    // Links are left out, whether to a file inside or a file outside.
    ASSERT_EQ(symlink("a.txt", (src_ + "/link").c_str()), 0);
    ASSERT_EQ(symlink((dir_.path() + "/outside").c_str(),
                      (src_ + "/sub/out_link").c_str()),
              0);
  }

  TempDir dir_;
  std::string src_;
  std::string out_;
};

TEST_F(ZipTest, ArchivesTreeWithoutHiddenEntries) {
  const std::string archive = out_ + "/tree.zip";
  ASSERT_TRUE(CefZipDirectory(src_, archive, false));
  // Folders appear as entries of their own with a trailing slash and no content, which is how the
  // empty folder survives. The two links are missing.
  const std::map<std::string, std::string> expected = {
      {"a.txt", "alpha"},
      {"sub/", ""},
      {"sub/b.txt", std::string(100000, 'b')},
      {"sub/empty/", ""},
  };
  EXPECT_EQ(Contents(ReadArchive(archive)), expected);
  // The finished archive is the only thing in the folder, so no temporary file stays behind.
  EXPECT_EQ(FolderNames(out_), std::vector<std::string>{"tree.zip"});
}

TEST_F(ZipTest, ArchivesHiddenEntriesWhenAsked) {
  const std::string archive = out_ + "/tree.zip";
  ASSERT_TRUE(CefZipDirectory(src_, archive, true));
  const std::map<std::string, std::string> expected = {
      {".hidden", "secret"},
      {".hiddendir/", ""},
      {".hiddendir/x.txt", "x"},
      {"a.txt", "alpha"},
      {"sub/", ""},
      {"sub/b.txt", std::string(100000, 'b')},
      {"sub/empty/", ""},
  };
  EXPECT_EQ(Contents(ReadArchive(archive)), expected);
}

TEST_F(ZipTest, StoresModificationTimes) {
  // 2021-06-15 10:20:30 UTC; DOS times have two-second steps.
  const time_t mtime = 1623752430;
  // utimensat takes the access time first and the modification time second.
  const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (src_ + "/a.txt").c_str(), times, 0), 0);
  const std::string archive = out_ + "/tree.zip";
  ASSERT_TRUE(CefZipDirectory(src_, archive, false));

  struct tm local = {};
  // Zip entries store local time without a zone, so the expected fields are worked out in the zone
  // of the machine running the test.
  ASSERT_TRUE(localtime_r(&mtime, &local));
  const auto entries = ReadArchive(archive);
  ASSERT_TRUE(entries.contains("a.txt"));
  const tm_unz& date = entries.at("a.txt").date;
  // minizip gives the full year while struct tm counts from 1900: 121 + 1900 = 2021. Months start
  // at 0 in both, so June is 5 on either side.
  EXPECT_EQ(static_cast<int>(date.tm_year), local.tm_year + 1900);
  EXPECT_EQ(static_cast<int>(date.tm_mon), local.tm_mon);
  EXPECT_EQ(static_cast<int>(date.tm_mday), local.tm_mday);
  EXPECT_EQ(static_cast<int>(date.tm_hour), local.tm_hour);
  EXPECT_EQ(static_cast<int>(date.tm_min), local.tm_min);
  EXPECT_EQ(static_cast<int>(date.tm_sec), local.tm_sec);
}

TEST_F(ZipTest, ReplacesExistingArchive) {
  const std::string archive = out_ + "/tree.zip";
  ASSERT_TRUE(WriteFile(archive, "not a zip"));
  ASSERT_TRUE(CefZipDirectory(src_, archive, false));
  // The four entries are a.txt, sub/, sub/b.txt and sub/empty/.
  EXPECT_EQ(ReadArchive(archive).size(), 4u);
}

TEST_F(ZipTest, ArchiveInsideSourceDoesNotContainItself) {
  const std::string archive = src_ + "/self.zip";
  ASSERT_TRUE(CefZipDirectory(src_, archive, false));
  const auto entries = ReadArchive(archive);
  // Still the usual four: neither the archive nor a temporary file next to it may be picked up
  // while the folder is being walked.
  EXPECT_EQ(entries.size(), 4u);
  for (const auto& [name, entry] : entries)
    EXPECT_FALSE(name.starts_with("self.zip")) << name;
}

TEST_F(ZipTest, FailureLeavesNoArchive) {
  const struct {
    const char* what;
    std::string src;
    std::string dest;
  } cases[] = {
      {"missing source", src_ + "/missing", out_ + "/a.zip"},
      {"source is a file", src_ + "/a.txt", out_ + "/a.zip"},
      {"destination folder missing", src_, out_ + "/no/such/a.zip"},
      {"destination is a folder", src_, out_},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CefZipDirectory(c.src, c.dest, false)) << c.what;
    // The output folder starts empty and must be empty again after each case, including the last,
    // where it is itself the destination.
    EXPECT_TRUE(FolderNames(out_).empty()) << c.what;
  }
  // Nor a temporary file beside a destination that is a folder.
  std::vector<std::string> top = FolderNames(dir_.path());
  // Directory order is unspecified, so the names are sorted before the comparison.
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (std::vector<std::string>{"out", "outside", "src"}));
}

}  // namespace
