/*
 * Checks the file helpers for creating, deleting and finding files and folders, and for making
 * temporary ones, on real files in a fresh TempDir for each test. Deletion is checked by looking
 * at the disk afterwards as well as at the return value. Symbolic links get special care: deleting
 * acts on the link itself, while the existence queries look at what it points to.
 */
#include "include/cef_file_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// symlink_status does not follow links, so even a dangling link counts as existing. CefFileExists
// would not do here, as it follows them. A missing path gives false and does not throw.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

TEST(FileUtilTest, CreatesNestedFolders) {
  TempDir dir;
  const std::string nested = dir.path() + "/a/b/c";
  EXPECT_TRUE(CefCreateDirectory(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(CefCreateDirectory(nested));  // already there

  ASSERT_TRUE(WriteFile(dir.path() + "/file", "x"));
  // A file in the way is a failure, both as the last part of the path and as a parent.
  EXPECT_FALSE(CefCreateDirectory(dir.path() + "/file"));
  EXPECT_FALSE(CefCreateDirectory(dir.path() + "/file/sub"));
  EXPECT_FALSE(CefCreateDirectory(""));
}

TEST(FileUtilTest, DeletesFoldersOnlyRecursivelyWhenNotEmpty) {
  TempDir dir;
  const std::string tree = dir.path() + "/tree";
  ASSERT_TRUE(CefCreateDirectory(tree + "/sub"));
  ASSERT_TRUE(WriteFile(tree + "/sub/f", "x"));

  // Without the recursive flag a folder with contents is refused, and nothing inside it may be
  // lost.
  EXPECT_FALSE(CefDeleteFile(tree, false));
  EXPECT_TRUE(Exists(tree + "/sub/f"));
  EXPECT_TRUE(CefDeleteFile(tree, true));
  EXPECT_FALSE(Exists(tree));

  ASSERT_TRUE(CefCreateDirectory(dir.path() + "/empty"));
  EXPECT_TRUE(CefDeleteFile(dir.path() + "/empty", false));
  EXPECT_FALSE(Exists(dir.path() + "/empty"));

  ASSERT_TRUE(WriteFile(dir.path() + "/file", "x"));
  EXPECT_TRUE(CefDeleteFile(dir.path() + "/file", false));
  EXPECT_FALSE(Exists(dir.path() + "/file"));

  // A path that is already gone counts as deleted, with or without the recursive flag.
  EXPECT_TRUE(CefDeleteFile(dir.path() + "/missing", false));
  EXPECT_TRUE(CefDeleteFile(dir.path() + "/missing", true));
}

TEST(FileUtilTest, DeletingLinksLeavesTargets) {
  TempDir dir;
  const std::string target = dir.path() + "/target";
  ASSERT_TRUE(CefCreateDirectory(target));
  ASSERT_TRUE(WriteFile(target + "/keep", "data"));
  ASSERT_TRUE(WriteFile(dir.path() + "/file", "file data"));

  // A link to a folder, deleted recursively, and a link to a file.
  const std::string dir_link = dir.path() + "/dir_link";
  const std::string file_link = dir.path() + "/file_link";
  ASSERT_EQ(symlink(target.c_str(), dir_link.c_str()), 0);
  ASSERT_EQ(symlink((dir.path() + "/file").c_str(), file_link.c_str()), 0);
  // The recursive flag must not lead through the link: the target holds a file, so following the
  // link would show as a lost "keep" below.
  EXPECT_TRUE(CefDeleteFile(dir_link, true));
  EXPECT_TRUE(CefDeleteFile(file_link, false));
  EXPECT_FALSE(Exists(dir_link));
  EXPECT_FALSE(Exists(file_link));
  EXPECT_EQ(ReadFile(target + "/keep"), "data");
  EXPECT_EQ(ReadFile(dir.path() + "/file"), "file data");

  // A link inside a tree that is deleted recursively.
  const std::string tree = dir.path() + "/tree";
  ASSERT_TRUE(CefCreateDirectory(tree));
  // Here the link is met during the descent and not passed in directly, so the walk itself has to
  // tell links from folders.
  ASSERT_EQ(symlink(target.c_str(), (tree + "/inner_link").c_str()), 0);
  EXPECT_TRUE(CefDeleteFile(tree, true));
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(ReadFile(target + "/keep"), "data");
}

TEST(FileUtilTest, ExistsFollowsLinks) {
  TempDir dir;
  const std::string file = dir.path() + "/file";
  const std::string folder = dir.path() + "/folder";
  ASSERT_TRUE(WriteFile(file, "x"));
  ASSERT_TRUE(CefCreateDirectory(folder));
  ASSERT_EQ(symlink(file.c_str(), (dir.path() + "/file_link").c_str()), 0);
  ASSERT_EQ(symlink(folder.c_str(), (dir.path() + "/dir_link").c_str()), 0);
  // The relative target is looked up from the link's own folder, where nothing has that name.
  ASSERT_EQ(symlink("nowhere", (dir.path() + "/dangling").c_str()), 0);

  // A link is judged by its target, so file_link is a file and dir_link a folder. For each name at
  // most one of the two queries is true.
  const struct {
    const char* name;
    bool file_exists;
    bool directory_exists;
  } cases[] = {
      {"file", true, false},      {"folder", false, true},
      {"file_link", true, false}, {"dir_link", false, true},
      {"dangling", false, false}, {"missing", false, false},
  };
  for (const auto& c : cases) {
    const std::string path = dir.path() + "/" + c.name;
    EXPECT_EQ(CefFileExists(path), c.file_exists) << c.name;
    EXPECT_EQ(CefDirectoryExists(path), c.directory_exists) << c.name;
  }
}

TEST(FileUtilTest, TemporaryFolders) {
  TempDir dir;
  const char* old_tmpdir = getenv("TMPDIR");
  // Copied at once, because the setenv below may invalidate the text that getenv returned.
  const std::string saved = old_tmpdir ? old_tmpdir : "";
  // Points the temporary folder at the test's own one, so that the expected parent path is known
  // and nothing is left elsewhere.
  setenv("TMPDIR", dir.path().c_str(), 1);

  CefString temp;
  EXPECT_TRUE(CefGetTempDirectory(temp));
  EXPECT_EQ(temp.ToString(), dir.path());

  CefString first;
  CefString second;
  ASSERT_TRUE(CefCreateNewTempDirectory("zip-", first));
  // The same prefix is used twice, so the names can differ only in the part that is added to it.
  ASSERT_TRUE(CefCreateNewTempDirectory("zip-", second));
  EXPECT_NE(first, second);
  for (const CefString& made : {first, second}) {
    const fs::path path(made.ToString());
    EXPECT_EQ(path.parent_path().string(), dir.path());
    EXPECT_TRUE(path.filename().string().starts_with("zip-"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
  }
  CefString rejected;
  // A prefix is only the start of a name. This one would place the new folder outside the
  // temporary folder, and ".." is refused even without a slash.
  EXPECT_FALSE(CefCreateNewTempDirectory("../escape", rejected));
  EXPECT_FALSE(CefCreateNewTempDirectory("..", rejected));

  // The old pointer is only compared with null here, not read. It tells an unset variable from an
  // empty one, which the saved text alone cannot.
  if (old_tmpdir)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

}  // namespace
