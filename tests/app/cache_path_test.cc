/*
 * Checks how the profile folders under the data home are laid out and when their contents are
 * dropped. The fixture points XDG_DATA_HOME at a temporary folder, so GetCachPath works on real
 * files there. A marker file makes the next call empty Cache2 and is used up by it, while a
 * leftover Cache folder goes without any marker. Several tests call GetCachPath once to create the
 * folders, plant files, then call it again to see the effect.
 */
#include "app/cache_path.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// Points the data folder at a fresh temporary folder for each test.
class CachePathTest : public testing::Test {
 protected:
  void SetUp() override {
    // Copied before setenv, which may invalidate getenv's pointer. An empty optional means the
    // variable was unset, so TearDown can tell that from an empty value.
    if (const char* old = getenv("XDG_DATA_HOME"))
      old_data_home_ = old;
    setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
  }
  void TearDown() override {
    if (old_data_home_)
      setenv("XDG_DATA_HOME", old_data_home_->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }

  std::string Profiles() const { return data_.path() + "/solvenda/Profiles"; }
  std::string Cache2() const { return Profiles() + "/Cache2"; }

  test_support::TempDir data_;
  std::optional<std::string> old_data_home_;
};

TEST_F(CachePathTest, FirstCallCreatesProfilesAndCache2) {
  ASSERT_FALSE(fs::exists(data_.path() + "/solvenda"));
  EXPECT_EQ(client::GetCachPath(), Cache2());
  EXPECT_TRUE(fs::is_directory(Profiles()));
  EXPECT_TRUE(fs::is_directory(Cache2()));
  EXPECT_TRUE(fs::is_empty(Cache2()));
}

TEST_F(CachePathTest, MarkerEmptiesCache2OnceAndIsRemoved) {
  client::GetCachPath();
  ASSERT_TRUE(fs::create_directories(Cache2() + "/index"));
  ASSERT_TRUE(test_support::WriteFile(Cache2() + "/index/entry", "data"));
  // The marker is empty: its presence alone is the request.
  ASSERT_TRUE(test_support::WriteFile(client::GetCacheClearMarkerPath(), ""));

  EXPECT_EQ(client::GetCachPath(), Cache2());
  EXPECT_TRUE(fs::is_directory(Cache2()));
  EXPECT_TRUE(fs::is_empty(Cache2()));
  EXPECT_FALSE(fs::exists(client::GetCacheClearMarkerPath()));

  // Without a marker the next call keeps what the engine stored.
  ASSERT_TRUE(test_support::WriteFile(Cache2() + "/kept", "data"));
  EXPECT_EQ(client::GetCachPath(), Cache2());
  EXPECT_EQ(test_support::ReadFile(Cache2() + "/kept"), "data");
}

TEST_F(CachePathTest, AMarkerThatIsNoFileClearsNothing) {
  client::GetCachPath();
  ASSERT_TRUE(test_support::WriteFile(Cache2() + "/kept", "data"));
  // A FIFO nobody writes into: opening it the ordinary way waits for ever.
  ASSERT_EQ(mkfifo(client::GetCacheClearMarkerPath().c_str(), 0600), 0);
  // This call must return, and it removes the FIFO although it clears nothing.
  EXPECT_EQ(client::GetCachPath(), Cache2());
  EXPECT_TRUE(fs::exists(Cache2() + "/kept"));
  EXPECT_FALSE(fs::exists(client::GetCacheClearMarkerPath()));
}

TEST_F(CachePathTest, LeftoverCacheFolderDisappears) {
  ASSERT_TRUE(fs::create_directories(Profiles() + "/Cache/sub"));
  ASSERT_TRUE(test_support::WriteFile(Profiles() + "/Cache/sub/file", "x"));
  client::GetCachPath();
  EXPECT_FALSE(fs::exists(Profiles() + "/Cache"));
  EXPECT_TRUE(fs::is_directory(Cache2()));
}

TEST_F(CachePathTest, MarkerSurvivesTheRemovalOfTheOldCacheFolder) {
  const std::string marker = client::GetCacheClearMarkerPath();
  EXPECT_EQ(marker, Profiles() + "/del_cache");
  const std::string old_cache = Profiles() + "/Cache/";
  // No match at position 0 means the marker lies outside the old folder; inside it, the marker
  // would be deleted along with that folder.
  EXPECT_NE(marker.compare(0, old_cache.size(), old_cache), 0);

  // The page writes the marker while the old folder still exists; the next
  // start must still see it.
  client::GetCachPath();
  ASSERT_TRUE(test_support::WriteFile(Cache2() + "/entry", "data"));
  ASSERT_TRUE(fs::create_directories(Profiles() + "/Cache"));
  ASSERT_TRUE(test_support::WriteFile(marker, ""));
  client::GetCachPath();
  EXPECT_FALSE(fs::exists(Cache2() + "/entry"));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(Profiles() + "/Cache"));
}

}  // namespace
