/*
 * Checks CefFileEnumerator on a small tree that the fixture builds anew for each test. Walk runs
 * an enumerator to its end and returns the relative paths, which a table compares for different
 * types, patterns and recursion. The other tests step through the entries themselves to read their
 * details, or check that a root that is not a readable folder gives no enumerator.
 */
#include "include/cef_file_enumerator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "include/cef_file_util.h"
#include "tests/support/temp_home.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;
using Set = std::set<std::string>;

class FileEnumeratorTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() + "/root";
    // Creates root and sub on the way to deep, so the files below can be written straight away.
    ASSERT_TRUE(CefCreateDirectory(root_ + "/sub/deep"));
    ASSERT_TRUE(WriteFile(root_ + "/a.txt", "abc"));
    ASSERT_TRUE(WriteFile(root_ + "/b.log", "b"));
    ASSERT_TRUE(WriteFile(root_ + "/sub/c.txt", "c"));
    ASSERT_TRUE(WriteFile(root_ + "/sub/deep/d.log", "d"));
    // A link to a folder is an entry, never a way into the folder.
    ASSERT_EQ(symlink((root_ + "/sub").c_str(), (root_ + "/link").c_str()), 0);
  }

  // Paths relative to the root, as enumerated.
  Set Walk(bool recursive, int types, const std::string& pattern) {
    // A set makes the comparison independent of the order in which entries are returned.
    Set out;
    CefRefPtr<CefFileEnumerator> e =
        CefFileEnumerator::Create(root_, recursive, types, pattern);
    EXPECT_TRUE(e);
    if (!e)
      return out;
    // An empty path marks the end of the enumeration.
    for (std::string path = e->Next(); !path.empty(); path = e->Next()) {
      EXPECT_TRUE(path.starts_with(root_ + "/")) << path;
      // The extra 1 drops the slash, so root_ + "/sub/c.txt" becomes "sub/c.txt". The insertion
      // fails if a path is returned twice.
      EXPECT_TRUE(out.insert(path.substr(root_.size() + 1)).second) << path;
    }
    // Once the end is reached, a further call must report the end again.
    EXPECT_TRUE(e->Next().empty());
    return out;
  }

  TempDir dir_;
  std::string root_;
};

// A link to a folder counts as a file, so "link" is listed with FILES but not with DIRECTORIES.
// The pattern is matched against the last part of the path and does not limit the descent: "*.log"
// finds sub/deep/d.log although neither folder matches. With no type asked for, the enumerator
// exists but returns nothing.
TEST_F(FileEnumeratorTest, FiltersByTypeRecursionAndPattern) {
  constexpr int kAll =
      CefFileEnumerator::FILES | CefFileEnumerator::DIRECTORIES;
  const struct {
    const char* what;
    bool recursive;
    int types;
    const char* pattern;
    Set expected;
  } cases[] = {
      {"top level", false, kAll, "", {"a.txt", "b.log", "link", "sub"}},
      {"top-level files",
       false,
       CefFileEnumerator::FILES,
       "",
       {"a.txt", "b.log", "link"}},
      {"all folders",
       true,
       CefFileEnumerator::DIRECTORIES,
       "",
       {"sub", "sub/deep"}},
      {"everything",
       true,
       kAll,
       "",
       {"a.txt", "b.log", "link", "sub", "sub/c.txt", "sub/deep",
        "sub/deep/d.log"}},
      {"logs anywhere",
       true,
       CefFileEnumerator::FILES,
       "*.log",
       {"b.log", "sub/deep/d.log"}},
      {"pattern on folders", true, kAll, "d*", {"sub/deep", "sub/deep/d.log"}},
      {"no type", true, 0, "", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Walk(c.recursive, c.types, c.pattern), c.expected) << c.what;
}

TEST_F(FileEnumeratorTest, ReportsSizesTypesAndTimes) {
  // utimensat takes the access time first and the modification time second. They differ here, so
  // reporting the wrong one would fail.
  const struct timespec times[2] = {{1000000000, 0}, {1234567890, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "/a.txt").c_str(), times, 0), 0);
  const struct timespec dir_times[2] = {{1000000000, 0}, {1500000000, 0}};
  // This has to come after SetUp has filled the folder, because adding an entry changes a folder's
  // modification time.
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ + "/sub").c_str(), dir_times, 0), 0);

  CefRefPtr<CefFileEnumerator> e = CefFileEnumerator::Create(
      root_, false, CefFileEnumerator::FILES | CefFileEnumerator::DIRECTORIES,
      "");
  ASSERT_TRUE(e);
  int seen = 0;
  for (std::string path = e->Next(); !path.empty(); path = e->Next()) {
    // GetInfo describes the entry that the latest call to Next returned.
    const CefFileEnumerator::FileInfo info = e->GetInfo();
    if (path == root_ + "/a.txt") {
      ++seen;
      EXPECT_FALSE(info.is_directory);
      EXPECT_EQ(info.size, 3);
      EXPECT_EQ(info.last_modified, 1234567890);
    } else if (path == root_ + "/sub") {
      ++seen;
      EXPECT_TRUE(info.is_directory);
      EXPECT_EQ(info.last_modified, 1500000000);
    } else if (path == root_ + "/link") {
      ++seen;
      EXPECT_FALSE(info.is_directory);
    }
  }
  // The checks in the loop run only for paths that turn up, so the count proves that all three
  // did; b.log is passed over.
  EXPECT_EQ(seen, 3);
}

TEST_F(FileEnumeratorTest, RootThatCannotBeOpenedGivesNull) {
  EXPECT_FALSE(CefFileEnumerator::Create(root_ + "/missing", true,
                                         CefFileEnumerator::FILES, ""));
  EXPECT_FALSE(CefFileEnumerator::Create(root_ + "/a.txt", true,
                                         CefFileEnumerator::FILES, ""));
}

}  // namespace
