#include "util/private_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info = {};
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

TEST(PrivateTreeTest, TakesOthersOffEveryEntryButFollowsNoLink) {
  test_support::TempDir dir;
  const std::string root = dir.path() + "/Profiles";
  const std::string outside = dir.path() + "/outside";
  ASSERT_TRUE(std::filesystem::create_directories(root + "/a/b"));
  ASSERT_TRUE(std::filesystem::create_directories(root + "/closed"));
  ASSERT_TRUE(std::filesystem::create_directories(outside));
  struct Entry {
    std::string path;
    bool folder;
    mode_t before;
    mode_t after;
  } entries[] = {
      {root, true, 0755, 0700},
      {root + "/a", true, 0755, 0700},
      {root + "/a/b", true, 0711, 0700},
      {root + "/a/b/cookies", false, 0644, 0600},
      {root + "/a/tool", false, 0755, 0700},
      {root + "/a/private", false, 0600, 0600},
      {root + "/a/odd", false, 0604, 0600},
      // Its owner cannot even list it: it is opened up for the owner first.
      {root + "/closed/entry", false, 0666, 0600},
      {root + "/closed", true, 0000, 0700},
      {outside + "/file", false, 0644, 0644},
      {outside, true, 0755, 0755},
  };
  for (const Entry& e : entries) {
    if (!e.folder) {
      ASSERT_TRUE(test_support::WriteFile(e.path, "x")) << e.path;
    }
  }
  ASSERT_EQ(mkfifo((root + "/a/fifo").c_str(), 0666), 0);
  ASSERT_EQ(chmod((root + "/a/fifo").c_str(), 0666), 0);
  ASSERT_EQ(symlink((outside + "/file").c_str(), (root + "/to-file").c_str()),
            0);
  ASSERT_EQ(symlink(outside.c_str(), (root + "/a/to-folder").c_str()), 0);
  for (const Entry& e : entries)
    ASSERT_EQ(chmod(e.path.c_str(), e.before), 0) << e.path;

  int changed = 0;
  for (const Entry& e : entries)
    changed += e.before != e.after ? 1 : 0;
  EXPECT_EQ(tavri_util::MakeTreePrivate(root), changed + 1) << "and the FIFO";
  for (const Entry& e : entries)
    EXPECT_EQ(ModeOf(e.path), e.after) << e.path;
  EXPECT_EQ(ModeOf(root + "/a/fifo"), 0600u);
  EXPECT_EQ(tavri_util::MakeTreePrivate(root), 0) << "nothing left to do";
}

TEST(PrivateTreeTest, ANonFolderRootIsLeftAlone) {
  test_support::TempDir dir;
  const std::string file = dir.path() + "/file";
  ASSERT_TRUE(test_support::WriteFile(file, "x"));
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(symlink(dir.path().c_str(), link.c_str()), 0);
  EXPECT_EQ(tavri_util::MakeTreePrivate(file), 0);
  EXPECT_EQ(tavri_util::MakeTreePrivate(link), 0) << "a link is not followed";
  EXPECT_EQ(tavri_util::MakeTreePrivate(dir.path() + "/absent"), 0);
  EXPECT_EQ(tavri_util::MakeTreePrivate(""), 0);
  EXPECT_EQ(ModeOf(file), 0644u);
}

}  // namespace
