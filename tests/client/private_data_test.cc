// What the client keeps of a user stays the user's: the profile (sign-in
// cookies in plain text, logs) is readable by its owner alone, also when an
// earlier version left it open to everyone, and passwords inside addresses
// never reach the log in the clear.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/cache_path.h"
#include "diagnostics/file_logger.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/client_harness.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using test_support::ClientHarness;

mode_t ModeOf(const std::string& path) {
  struct stat info = {};
  return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 07777;
}

// Folders of |root| (itself included) that are not 0700 and files that
// others may read or write, with their modes; links are not entries of
// their own.
std::vector<std::string> OpenEntries(const std::string& root,
                                     std::vector<std::string>& seen) {
  std::vector<std::string> open;
  auto check = [&](const fs::path& path) {
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
      return;
    seen.push_back(path.string());
    const mode_t mode = info.st_mode & 07777;
    const bool is_open =
        S_ISDIR(info.st_mode) ? mode != 0700 : (mode & 077) != 0;
    if (is_open)
      open.push_back(path.string() + " " + std::to_string(mode));
  };
  check(root);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    check(it->path());
  }
  return open;
}

bool Seen(const std::vector<std::string>& seen, const std::string& suffix) {
  for (const std::string& path : seen) {
    if (path.ends_with(suffix))
      return true;
  }
  return false;
}

class PrivateDataTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness_.StartSessionBus(SOLVENDA_DBUS_CONFIG));
    test_support::FakeResponse page = test_support::Html("<p>start</p>");
    // A persistent cookie, so that the engine writes its cookie database.
    page.headers.emplace("Set-Cookie", "lesson=4711; Max-Age=3600; Path=/");
    server().Route("/start.html", page);
  }

  test_support::FakeHttpServer& server() { return harness_.server(); }
  std::string Settings() {
    return harness_.SettingsSwitch({{"classroomHost", server().host()}});
  }

  ClientHarness harness_;
  test_support::TempDir scratch_;
};

TEST_F(PrivateDataTest, TheProfileIsOpenToItsOwnerAloneAfterAStart) {
  // A tree as earlier versions left it: open to every local user.
  const std::string engine_profile = client::GetCacheProfilesPath();
  const std::string log_profile = FileLogger::GetProfilesFolder();
  const std::string old_run = log_profile + "/tv_logs/2020_1_1_0_0_0";
  ASSERT_TRUE(fs::create_directories(engine_profile + "/Cache2"));
  ASSERT_TRUE(fs::create_directories(old_run));
  ASSERT_TRUE(
      test_support::WriteFile(engine_profile + "/Cache2/old-entry", "cached"));
  ASSERT_TRUE(test_support::WriteFile(old_run + "/browser-1_1.log", "old"));
  for (const std::string& folder :
       {engine_profile, engine_profile + "/Cache2", log_profile,
        log_profile + "/tv_logs", old_run}) {
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  }
  for (const std::string& file :
       {engine_profile + "/Cache2/old-entry", old_run + "/browser-1_1.log"}) {
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
  }
  // A link out of the tree: what it points to is not the client's.
  const std::string outside = scratch_.path() + "/outside";
  ASSERT_TRUE(test_support::WriteFile(outside, "not ours"));
  ASSERT_EQ(chmod(outside.c_str(), 0644), 0);
  ASSERT_EQ(symlink(outside.c_str(), (engine_profile + "/link").c_str()), 0);

  const std::string cookies = engine_profile + "/Cache2/Cookies.sqlite";
  harness_.Then(
      "the start page, its cookie stored",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl() == server().url("/start.html") &&
               fs::exists(cookies);
      },
      [] { ClientHarness::CloseAllWindows(); });
  EXPECT_EQ(harness_.Run({Settings(), "--url=" + server().url("/start.html")}),
            0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  std::vector<std::string> seen;
  for (const std::string& root : {engine_profile, log_profile}) {
    const std::vector<std::string> open = OpenEntries(root, seen);
    EXPECT_TRUE(open.empty()) << testing::PrintToString(open);
  }
  // The old entries, the engine's own files and this run's log were seen.
  EXPECT_TRUE(Seen(seen, "/Cache2/old-entry"));
  EXPECT_TRUE(Seen(seen, "/Cache2/Cookies.sqlite"));
  EXPECT_TRUE(Seen(seen, "/2020_1_1_0_0_0/browser-1_1.log"));
  EXPECT_TRUE(Seen(seen, ".log"));
  EXPECT_EQ(ModeOf(outside), 0644u);
}

TEST_F(PrivateDataTest, PasswordsInAddressesNeverReachTheLog) {
  const std::string start = "http://alice:s3cr3tPW@" + server().host() +
                            "/start.html?pwd=hunter22&lesson=1";
  harness_.Then(
      "the start page",
      [&] {
        return ClientHarness::MainPageLoaded() &&
               ClientHarness::MainFrameUrl().find("/start.html") !=
                   std::string::npos;
      },
      [] { ClientHarness::CloseAllWindows(); });
  EXPECT_EQ(harness_.Run({Settings(), "--url=" + start}), 0);
  ASSERT_TRUE(harness_.finished()) << harness_.Progress();

  const std::string logs = ClientHarness::ReadLogs();
  ASSERT_NE(logs.find("ResolveHost:"), std::string::npos)
      << "the run's log was not found";
  for (const char* secret : {"s3cr3tPW", "hunter22", "alice:"})
    EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
  // The address was logged, masked.
  EXPECT_NE(logs.find("http://al***(len=14)@" + server().host()),
            std::string::npos);
  EXPECT_NE(logs.find("pwd=hu***(len=8)&lesson=1"), std::string::npos);
}

}  // namespace
