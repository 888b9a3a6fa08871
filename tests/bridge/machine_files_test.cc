// The page's file and folder functions on real folders: the screenshot
// folder on the desktop, folders made with their parents, and Base64 files
// written whole or not at all (a full disk leaves the old file as it was).
#include "bridge/machine_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "include/cef_parser.h"
#include "tests/support/scoped_tmpfs.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;
using client::browser::tavri::FunctionReply;
using client::browser::tavri::MachineFiles;

// The functions run on the bridge's task thread, never the UI thread.
template <typename Result>
Result OffTheMainThread(std::function<Result()> work) {
  // Value-initialised, so Result must be default-constructible and assignable. The join makes the
  // reference captures sound: the thread has finished with both locals before the function
  // returns, and its write to the result is visible here.
  Result result{};
  std::thread([&] { result = work(); }).join();
  return result;
}

FunctionReply CreateFolder(const std::string& path) {
  // The reply type is spelled out because a lambda is not a std::function, so the template could
  // not deduce Result from it.
  return OffTheMainThread<FunctionReply>(
      [&] { return MachineFiles::CreateFolder(path); });
}

FunctionReply Save(const std::string& base64, const std::string& path) {
  return OffTheMainThread<FunctionReply>(
      [&] { return MachineFiles::DecodeBase64AndSave(base64, path); });
}

std::string Base64(const std::string& bytes) {
  // Pointer and size are passed together, so zero bytes inside the data are encoded too.
  return CefBase64Encode(bytes.data(), bytes.size()).ToString();
}

// Code and message are joined by one space, so a success with an empty message reads "0 ", with
// the trailing space the tables expect.
std::string Describe(const FunctionReply& reply) {
  return std::to_string(reply.code) + " " + reply.message;
}

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no particular order; sorting lets callers compare against a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(MachineFilesTest, TheScreenshotFolderIsMadeOnTheDesktop) {
  const std::string home = test_support::TempHome::Get()->path();
  const std::string expected = home + "/Desktop/Zelvo笔记截图";
  EXPECT_EQ(OffTheMainThread<std::string>(&MachineFiles::GetFileSaveDirectory),
            expected);
  EXPECT_TRUE(fs::is_directory(expected));
  // Again: it exists, and stays.
  EXPECT_EQ(OffTheMainThread<std::string>(&MachineFiles::GetFileSaveDirectory),
            expected);
}

TEST(MachineFilesTest, FoldersAreMadeWithTheirParents) {
  test_support::TempDir dir;
  ASSERT_TRUE(test_support::WriteFile(dir.path() + "/file", "x"));
  // The rows share one folder. "/file" is a regular file, so it can neither count as an existing
  // folder nor be a parent of "/file/below".
  const struct {
    std::string path;
    std::string reply;
  } cases[] = {
      {"", "-1 Path is empty"},
      {dir.path(), "0 "},  // already there
      {dir.path() + "/a b/$(c)/你好", "0 "},
      {dir.path() + "/file", "-1 Create folder failed"},
      {dir.path() + "/file/below", "-1 Create folder failed"},
      {"relative/folder", "-1 Create folder failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Describe(CreateFolder(c.path)), c.reply);
  }
  // The space, "$(c)" and the non-ASCII name must appear literally on disk, with nothing expanded.
  EXPECT_TRUE(fs::is_directory(dir.path() + "/a b/$(c)/你好"));
  EXPECT_FALSE(fs::exists("relative"));
}

TEST(MachineFilesTest, ABase64FileIsWrittenOrNothingIs) {
  test_support::TempDir dir;
  // The explicit length keeps the zero byte: without it the string would end after 6 bytes instead
  // of 16.
  const std::string bytes("\x89PNG\r\n\0\xff picture", 16);
  const std::string target = dir.path() + "/shot.png";
  ASSERT_TRUE(test_support::WriteFile(target, "old"));
  // Set by chmod, which ignores the umask, so the mode compared after the replacement is known
  // exactly.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  fs::create_directory(dir.path() + "/folder");
  // The link points at the target, so a write that followed it would change the "old" contents
  // checked after the loop.
  fs::create_symlink(target, dir.path() + "/link");
  // Nobody reads this fifo, so an ordinary blocking open for writing would hang the test instead
  // of giving a reply.
  ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);

  const struct {
    std::string base64;
    std::string path;
    std::string reply;
  } refused[] = {
      {"", target, "-1 params are wrong"},
      {Base64(bytes), "", "-1 params are wrong"},
      {"not base64!", target, "-1 CefBase64Decode failed"},
      // Padding alone would decode to nothing: not Base64 either.
      {"====", target, "-1 CefBase64Decode failed"},
      {Base64(bytes), dir.path() + "/folder", "-1 Create file failed"},
      {Base64(bytes), dir.path() + "/link", "-1 Create file failed"},
      {Base64(bytes), dir.path() + "/fifo", "-1 Create file failed"},
      {Base64(bytes), dir.path() + "/missing/shot.png",
       "-1 Create file failed"},
      {Base64(bytes), "shot.png", "-1 Create file failed"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.base64 + " -> " + c.path);
    EXPECT_EQ(Describe(Save(c.base64, c.path)), c.reply);
  }
  // Covers the four refused rows that could reach this file: three name it directly and one goes
  // through the link.
  EXPECT_EQ(test_support::ReadFile(target), "old");
  EXPECT_FALSE(fs::exists("shot.png"));

  EXPECT_EQ(Describe(Save(Base64(bytes), target)), "0 ");
  EXPECT_EQ(test_support::ReadFile(target), bytes);
  // The file it replaced keeps its permissions.
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read |
                                                  fs::perms::owner_write |
                                                  fs::perms::group_read);
  // Unlike the save above, this path has no earlier file to replace.
  EXPECT_EQ(Describe(Save(Base64(bytes), dir.path() + "/new.png")), "0 ");
  EXPECT_EQ(test_support::ReadFile(dir.path() + "/new.png"), bytes);
  // Nothing else is left behind.
  EXPECT_EQ(Entries(dir.path()),
            (std::vector<std::string>{"fifo", "folder", "link", "new.png",
                                      "shot.png"}));
}

TEST(MachineFilesTest, AWriteCutShortByAFullDiskLeavesTheOldFile) {
  // Declared before the mount, so the mount object is destroyed first and the folder beneath it
  // afterwards.
  test_support::TempDir dir;
  test_support::ScopedTmpfs tmpfs;
  // Where mounting fails, the test is skipped with the reason rather than failed.
  if (!tmpfs.Mount(dir.path(), "size=64k"))
    GTEST_SKIP() << tmpfs.error();
  const std::string target = dir.path() + "/notes.png";
  ASSERT_TRUE(test_support::WriteFile(target, "the good file"));
  // 256 KiB once decoded, four times the 64 KiB mount, so the data cannot fit, while the short old
  // file does.
  const std::string large(256 * 1024, 'p');
  EXPECT_EQ(Describe(Save(Base64(large), target)), "-1 Write file failed");
  EXPECT_EQ(test_support::ReadFile(target), "the good file");
  // A partly written file under another name would show up in this listing.
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"notes.png"}));
}

}  // namespace
