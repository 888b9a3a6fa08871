// The desktop's programs as the page reaches them, with stand-ins
// (desktop_stand_ins.h): a file manager on a bus of the test's own, and
// default applications that report what they were given.
// Paths with a shell's special characters arrive as one URI or argument.
#include "util/system_integration.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/desktop_stand_ins.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_png.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTimeoutMs = 20000;
// A name that would run a command, were it ever given to a shell.
constexpr char kTrickyName[] = "a b;$(touch pwned)'\"你好";

template <typename Result>
Result OffTheMainThread(std::function<Result()> work) {
  Result result{};
  std::thread([&] { result = work(); }).join();
  return result;
}

std::string FileUri(const std::string& path) {
  char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

class SystemIntegrationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus_.Start(SOLVENDA_DBUS_CONFIG));
    ASSERT_TRUE(desktop_.valid());
    folder_ = dir_.path() + "/" + kTrickyName;
    fs::create_directories(folder_);
  }

  static bool StartFileManager(test_support::ChildProcess& services,
                               const char* mode) {
    return test_support::DesktopStandIns::StartServices(services, {mode});
  }

  static bool Popup(const std::string& path) {
    return OffTheMainThread<bool>(
        [&] { return tavri_util::PopupFileFolder(path); });
  }

  static bool OpenImage(const std::string& path) {
    return OffTheMainThread<bool>(
        [&] { return tavri_util::OpenImageFile(path); });
  }

  test_support::PrivateSessionBus bus_;
  // Only the test's own applications: the system's are out of reach.
  test_support::DesktopStandIns desktop_{true};
  test_support::TempDir dir_;
  std::string folder_;
};

TEST_F(SystemIntegrationTest, TheFileManagerShowsTheItemByItsUri) {
  test_support::ChildProcess services;
  ASSERT_TRUE(StartFileManager(services, "file-manager"));
  const std::string item = folder_ + "/" + kTrickyName + ".png";
  ASSERT_TRUE(test_support::WriteFile(item, "x"));
  // A path that does not exist is not shown; the next one is the first the
  // file manager hears of.
  EXPECT_FALSE(Popup(folder_ + "/missing"));
  EXPECT_TRUE(Popup(item));
  EXPECT_EQ(services.ReadLine(kTimeoutMs),
            "FileManager1.ShowItems startup= uris=" + FileUri(item));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(folder_ + "/pwned"));
}

TEST_F(SystemIntegrationTest, WithoutAFileManagerTheFolderOpensInstead) {
  const char* modes[] = {nullptr, "file-manager-fails"};
  for (const char* mode : modes) {
    SCOPED_TRACE(mode ? mode : "no file manager");
    test_support::ChildProcess services;
    if (mode) {
      ASSERT_TRUE(StartFileManager(services, mode));
    }
    const std::string item = folder_ + "/inner";
    fs::create_directories(item);
    EXPECT_TRUE(Popup(item));
    // The desktop hands a local folder's URI on as its path.
    EXPECT_EQ(desktop_.launches().ReadLine(kTimeoutMs), "folder|" + folder_);
  }
}

TEST_F(SystemIntegrationTest, OnlyAnImageOpensInTheViewer) {
  const std::string png = test_support::MakeSolidPng(4, 4);
  ASSERT_FALSE(png.empty());
  const std::string fifo = dir_.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::string name;
    std::string content;  // empty: made otherwise (or missing)
  } refused[] = {
      {"text.png", "not a picture at all, though its name says so"},
      {"folder.png", ""},
      {"fifo", ""},
      {"missing.png", ""},
      {"empty.png", ""},
  };
  fs::create_directories(dir_.path() + "/folder.png");
  test_support::WriteFile(dir_.path() + "/empty.png", "");
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.path() + "/" + c.name;
    if (!c.content.empty()) {
      ASSERT_TRUE(test_support::WriteFile(path, c.content));
    }
    EXPECT_FALSE(OpenImage(path));
  }
  // A GIF is an image, but no application of the desktop shows one.
  ASSERT_TRUE(test_support::WriteFile(
      dir_.path() + "/a.gif", std::string("GIF89a\1\0\1\0\0\0\0;", 14)));
  EXPECT_FALSE(OpenImage(dir_.path() + "/a.gif"));

  // Its bytes make it a PNG, whatever its name.
  const std::string picture = folder_ + "/" + kTrickyName + ".txt";
  ASSERT_TRUE(test_support::WriteFile(picture, png));
  EXPECT_TRUE(OpenImage(picture));
  // The first launch of all, with the path as its one argument.
  EXPECT_EQ(desktop_.launches().ReadLine(kTimeoutMs), "viewer|" + picture);
  EXPECT_FALSE(fs::exists(folder_ + "/pwned"));
}

TEST(ScreenCaptureAuthTest, NothingToResetIsASuccess) {
  EXPECT_TRUE(tavri_util::ResetScreenCaptureAuth());
}

}  // namespace
