/*
 * Checks reading whole files into a string, with and without a size limit, and finding and loading
 * the program's resource files. The tests themselves run on the UI thread, where the reader
 * refuses to work, so the reading tests go through a worker thread and join it before looking at
 * the result. The resource tests call their functions directly.
 */
#include "util/file_util.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "tests/support/temp_home.h"
#include "util/resource_util.h"

namespace client {
namespace {

// More than two of the reader's 64 KiB chunks.
std::string LargeText() {
  // Counting numbers instead of one repeated character make a lost, doubled or swapped chunk show
  // up in the comparison. Two chunks are 131072 bytes, so 150000 reaches into a third.
  std::string text;
  for (int i = 0; text.size() < 150000; ++i)
    text += std::to_string(i) + ",";
  return text;
}

struct ReadResult {
  bool ok = false;
  std::string contents;
};

// File reads are refused on the UI thread, which runs the tests.
ReadResult ReadOnWorker(const std::string& path, size_t max_size) {
  ReadResult result;
  // Old text put in beforehand, so the tests can tell contents that were cleared or replaced from
  // contents never touched.
  result.contents = "stale";
  std::thread worker([&] {
    result.ok = file_util::ReadFileToString(path, &result.contents, max_size);
  });
  worker.join();
  return result;
}

TEST(ReadFileToStringTest, ReadsUpToTheLimit) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/data.txt";
  const std::string text = LargeText();
  ASSERT_TRUE(test_support::WriteFile(path, text));

  struct Case {
    const char* name;
    size_t max_size;
    bool ok;
    size_t kept;
  };
  // Going over the limit fails but still leaves the first max_size bytes: 70000 is past the first
  // chunk of 65536, so the second is cut after 4464 bytes. A limit equal to the size is not over
  // it.
  const Case kCases[] = {
      {"no limit", file_util::kNoSizeLimit, true, text.size()},
      {"limit equal to the size", text.size(), true, text.size()},
      {"limit inside the second chunk", 70000, false, 70000},
      {"limit inside the first chunk", 10, false, 10},
      {"zero limit", 0, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const ReadResult result = ReadOnWorker(path, c.max_size);
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(result.contents, text.substr(0, c.kept));
  }
}

TEST(ReadFileToStringTest, EmptyFileReadsAsEmpty) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/empty";
  ASSERT_TRUE(test_support::WriteFile(path, ""));
  const ReadResult result = ReadOnWorker(path, file_util::kNoSizeLimit);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.contents, "");
}

// The contents end up empty just as for an empty file, so only the returned value tells the two
// apart.
TEST(ReadFileToStringTest, MissingFileFailsAndClearsTheContents) {
  test_support::TempDir dir;
  const ReadResult result =
      ReadOnWorker(dir.path() + "/missing", file_util::kNoSizeLimit);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.contents, "");
}

TEST(ReadFileToStringTest, WithoutContentsOnlyTheOutcomeCounts) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/data.txt";
  ASSERT_TRUE(test_support::WriteFile(path, "12345"));
  // Both start as the opposite of what is expected, so neither check can pass unless its call sets
  // the value. The five bytes fit a limit of 5 but not one of 4.
  bool whole = false;
  bool limited = true;
  std::thread worker([&] {
    whole = file_util::ReadFileToString(path, nullptr, 5);
    limited = file_util::ReadFileToString(path, nullptr, 4);
  });
  worker.join();
  EXPECT_TRUE(whole);
  EXPECT_FALSE(limited);
}

TEST(ReadFileToStringTest, RefusedOnTheUiAndIoThreads) {
  test_support::TempDir dir;
  const std::string path = dir.path() + "/data.txt";
  ASSERT_TRUE(test_support::WriteFile(path, "text"));
  // The refusal below means something only if this really is the UI thread.
  ASSERT_TRUE(CefCurrentlyOn(TID_UI));
  std::string contents;
  EXPECT_FALSE(file_util::ReadFileToString(path, &contents));

  std::promise<bool> on_io;
  ASSERT_TRUE(CefPostTask(
      TID_IO, base::BindOnce(
                  [](std::string path, std::promise<bool>* done) {
                    std::string text;
                    done->set_value(file_util::ReadFileToString(path, &text));
                  },
                  path, &on_io)));
  std::future<bool> result = on_io.get_future();
  // A limited wait, so that a task which never runs fails the test instead of hanging it.
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)),
            std::future_status::ready);
  EXPECT_FALSE(result.get());
}

TEST(ResourceUtilTest, ResourceDirIsTheTreesResourcesFolder) {
  std::string dir;
  ASSERT_TRUE(GetResourceDir(dir));
  EXPECT_TRUE(dir.ends_with("/Resources")) << dir;
  // The build copies the internal pages there.
  EXPECT_FALSE(test_support::ReadFile(dir + "/SolvendaError.html").empty());
}

TEST(ResourceUtilTest, LoadBinaryResourceAppendsTheWholeFile) {
  std::string dir;
  GetResourceDir(dir);
  const std::string expected = test_support::ReadFile(dir + "/window_icon.png");
  ASSERT_FALSE(expected.empty());

  // Loading adds to what the string already holds, so a caller who wants the file alone must pass
  // an empty one.
  std::string data = "prefix";
  ASSERT_TRUE(LoadBinaryResource("window_icon.png", data));
  EXPECT_EQ(data, "prefix" + expected);
}

// Unlike ReadFileToString, which clears its output when the file is missing, a failed load here
// keeps the caller's data.
TEST(ResourceUtilTest, MissingResourceLeavesTheDataAlone) {
  std::string data = "kept";
  EXPECT_FALSE(LoadBinaryResource("no_such_resource.png", data));
  EXPECT_EQ(data, "kept");
}

}  // namespace
}  // namespace client
