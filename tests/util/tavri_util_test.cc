#include "util/tavri_util.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitStringTest, SplitsAsTheCallersExpect) {
  struct Case {
    std::string text;
    std::string delimiter;
    bool split_all;
    Pieces expected;
  } cases[] = {
      {"a,,b,", ",", true, {"a", "", "b"}},
      {",a", ",", true, {"", "a"}},
      {"a,b,c", ",", true, {"a", "b", "c"}},
      {"abc", ",", true, {"abc"}},
      {"", ",", true, {}},
      {",", ",", true, {""}},
      {"1.2::3", "::", true, {"1.2", "3"}},
      {"a,b,c", ",", false, {"a", "b,c"}},
      {"key=", "=", false, {"key", ""}},
      {"=value", "=", false, {"", "value"}},
      {"novalue", "=", false, {"novalue"}},
      {"", "=", false, {""}},
      // An empty delimiter never matches, so nothing loops.
      {"abc", "", true, {"abc"}},
      {"abc", "", false, {"abc"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tavri_util::SplitString(c.text, c.delimiter, c.split_all),
              c.expected)
        << "text \"" << c.text << "\" delimiter \"" << c.delimiter
        << "\" split_all " << c.split_all;
  }
}

// Sets or clears an environment variable for one test and restores it.
class ScopedEnv {
 public:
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
  std::optional<std::string> old_;
};

TEST(GetAppSupportDirTest, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/data/xdg", "/home/u", "/data/xdg"},
      {"/data/xdg/", "/home/u", "/data/xdg"},
      {"relative/xdg", "/home/u", "/home/u/.local/share"},
      {"", "/home/u/", "/home/u/.local/share"},
      {nullptr, "/home/u", "/home/u/.local/share"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(tavri_util::GetAppSupportDir(), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " " << c.home;
  }
}

TEST(GetAppSupportDirTest, FallsBackToTheAccountHome) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  const std::string dir = tavri_util::GetAppSupportDir();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  const std::string suffix = "/.local/share";
  ASSERT_GE(dir.size(), suffix.size());
  EXPECT_EQ(dir.substr(dir.size() - suffix.size()), suffix);
}

std::string FirstLineOf(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

TEST(GetDeviceIDTest, IsTheMachineId) {
  std::string expected = FirstLineOf("/etc/machine-id");
  if (expected.empty())
    expected = FirstLineOf("/var/lib/dbus/machine-id");
  if (expected.empty())
    GTEST_SKIP() << "this machine has no machine id";
  EXPECT_EQ(tavri_util::GetDeviceID(), expected);
  EXPECT_EQ(tavri_util::GetDeviceID().find('\n'), std::string::npos);
}

TEST(GetCurrentTidTest, IsTheSystemIdOfEachThread) {
  const uint64_t main_tid = tavri_util::GetCurrentTid();
  EXPECT_EQ(main_tid, static_cast<uint64_t>(gettid()));
  uint64_t other_tid = 0;
  uint64_t other_gettid = 0;
  std::thread other([&] {
    other_tid = tavri_util::GetCurrentTid();
    other_gettid = static_cast<uint64_t>(gettid());
  });
  other.join();
  EXPECT_EQ(other_tid, other_gettid);
  EXPECT_NE(other_tid, main_tid);
}

uint64_t MemTotalKb() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    uint64_t kb = 0;
    if (fields >> key >> kb && key == "MemTotal:")
      return kb;
  }
  return 0;
}

TEST(GetFreeMemoryMBTest, LiesBetweenZeroAndTotal) {
  const uint64_t total_kb = MemTotalKb();
  ASSERT_GT(total_kb, 0u);
  const unsigned int free_mb = tavri_util::GetFreeMemoryMB();
  EXPECT_GT(free_mb, 0u);
  EXPECT_LE(free_mb, total_kb / 1024);
}

TEST(GetFreeMemoryMBTest, PrefersMemAvailableElseAddsTheCaches) {
  struct Case {
    std::string meminfo;
    unsigned int expected;
  } cases[] = {
      {"MemTotal:  8388608 kB\nMemFree:  1048576 kB\n"
       "MemAvailable:  4194304 kB\nBuffers:  1024 kB\nCached:  2048 kB\n",
       4096},
      {"MemTotal:  8388608 kB\nMemFree:  1048576 kB\nBuffers:  1048576 kB\n"
       "Cached:  2097152 kB\n",
       4096},
      {"MemTotal:  8388608 kB\nMemFree:  2047 kB\n", 1},
      {"MemTotal:  8388608 kB\n", 0},
      {"not a meminfo file", 0},
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tavri_util::GetFreeMemoryMBFromMeminfo(c.meminfo), c.expected)
        << c.meminfo;
  }
}

}  // namespace
