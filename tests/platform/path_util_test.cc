/*
 * Checks the paths CefGetPath reports for the executable, the installed tree, the current and
 * temporary folders, and the user's data and desktop folders. GetPath does the lookup, and the
 * expected values come from the file system or from environment variables. ScopedEnv changes those
 * variables for one scope and puts them back, so cases do not affect each other.
 */
#include "include/cef_path_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "include/cef_file_util.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// A failed lookup is recorded with the key, but the test goes on with whatever string is there.
std::string GetPath(PathKey key) {
  CefString path;
  EXPECT_TRUE(CefGetPath(key, path)) << key;
  return path.ToString();
}

// Finds the folder without CefGetPath, so the expected value is independent of the code under
// test.
std::string ExeDir() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().string();
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied because the pointer from getenv may stop being valid once setenv runs.
  // A null value unsets the variable, while "" sets it to empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name))
      old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty optional means the variable was not set before, which differs from set to an empty
  // string.
  std::optional<std::string> old_;
};

TEST(PathUtilTest, ExecutablePaths) {
  const std::string exe = GetPath(PK_FILE_EXE);
  EXPECT_TRUE(exe.ends_with("/platform_tests")) << exe;
  EXPECT_TRUE(CefFileExists(exe));
  EXPECT_EQ(GetPath(PK_FILE_MODULE), exe);
  EXPECT_EQ(GetPath(PK_DIR_EXE), fs::path(exe).parent_path().string());
}

TEST(PathUtilTest, InstalledTreeFoldersBesideExecutableFolder) {
  const struct {
    PathKey key;
    const char* relative;
  } cases[] = {
      {PK_DIR_MODULE, "/../Frameworks/platform"},
      {PK_DIR_RESOURCES, "/../Resources"},
  };
  for (const auto& c : cases) {
    const std::string joined = ExeDir() + c.relative;
    std::error_code ec;
    // Resolved in an installed tree; as joined where the folder is missing.
    const std::string expected =
        fs::exists(joined) ? fs::canonical(joined, ec).string() : joined;
    EXPECT_EQ(GetPath(c.key), expected) << c.relative;
  }
}

TEST(PathUtilTest, CurrentAndTemporaryFolders) {
  test_support::TempDir dir;
  const std::string old_cwd = GetPath(PK_DIR_CURRENT);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  // The system reports the current folder with links resolved, so the expected path is resolved
  // too.
  EXPECT_EQ(GetPath(PK_DIR_CURRENT), fs::canonical(dir.path()).string());
  // Goes back so that later tests do not start inside the temporary folder.
  ASSERT_EQ(chdir(old_cwd.c_str()), 0);

  ScopedEnv tmpdir("TMPDIR", dir.path().c_str());
  EXPECT_EQ(GetPath(PK_DIR_TEMP), dir.path());
}

// An empty or relative XDG_DATA_HOME counts as not set, and the folder under HOME is used. Each
// case changes the variables again, so a remembered result would fail.
TEST(PathUtilTest, DataFoldersFollowEnvironmentAtEachCall) {
  const struct {
    const char* xdg_data_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data/home", "/users/me", "/data/home"},
      {nullptr, "/users/me", "/users/me/.local/share"},
      {"", "/users/me", "/users/me/.local/share"},
      {"relative/data", "/users/other", "/users/other/.local/share"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(GetPath(PK_USER_DATA), c.expected);
    EXPECT_EQ(GetPath(PK_LOCAL_APP_DATA), c.expected);
  }
}

TEST(PathUtilTest, DesktopFolderFromTheUserDirsFile) {
  test_support::TempDir dir;
  const std::string config = dir.path() + "/config";
  fs::create_directories(config);
  ScopedEnv xdg("XDG_CONFIG_HOME", config.c_str());
  ScopedEnv home("HOME", "/users/me");
  const struct {
    const char* file;  // null: no user-dirs.dirs at all
    const char* expected;
  } cases[] = {
      {nullptr, "/users/me/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n", "/users/me/桌面"},
      {"# comment\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
       "  XDG_DESKTOP_DIR=\"/srv/desk/\"\n",
       "/srv/desk"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", "/users/me"},
      // Neither "$HOME/..." nor absolute, or unterminated: not taken.
      {"XDG_DESKTOP_DIR=\"relative/desk\"\nXDG_DESKTOP_DIR=\"/open\n",
       "/users/me/Desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "none");
    // Clears the previous case's file; on the first pass there is nothing to remove, which is not
    // an error.
    fs::remove(config + "/user-dirs.dirs");
    if (c.file) {
      ASSERT_TRUE(test_support::WriteFile(config + "/user-dirs.dirs", c.file));
    }
    // The table also covers lines to skip, leading blanks and a trailing slash, which is dropped:
    // "/srv/desk/" gives "/srv/desk".
    EXPECT_EQ(GetPath(PK_USER_DESKTOP), c.expected);
  }
}

}  // namespace
