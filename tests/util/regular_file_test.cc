// Opening a picked file only when it is a regular one, without blocking:
// what each kind of path gives.
#include "util/regular_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/temp_home.h"

namespace {

TEST(RegularFileTest, SizeOfWhatCanBeOpenedAndWhyTheRestCannot) {
  test_support::TempDir dir;
  const std::string base = dir.path() + "/";
  ASSERT_TRUE(test_support::WriteFile(base + "slides.ppt", "12345"));
  const struct {
    const char* name;
    std::function<bool(const std::string&)> make;
    int64_t size;
    const char* error;  // null: it opens
  } cases[] = {
      {"five.ppt",
       [](const std::string& p) { return test_support::WriteFile(p, "12345"); },
       5, nullptr},
      {"empty.ppt",
       [](const std::string& p) { return test_support::WriteFile(p, ""); }, 0,
       nullptr},
      // A picked link counts as what it points to.
      {"link.ppt",
       [&base](const std::string& p) {
         return symlink((base + "slides.ppt").c_str(), p.c_str()) == 0;
       },
       5, nullptr},
      {"folder.ppt",
       [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, 0,
       "is a folder"},
      // Opening a FIFO the ordinary way would wait for a writer.
      {"fifo.ppt",
       [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; }, 0,
       "is not a regular file"},
      {"missing.ppt", [](const std::string&) { return true; }, 0,
       "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = base + c.name;
    ASSERT_TRUE(c.make(path));
    EXPECT_EQ(c.size, tavri_util::ReadableFileSize(path));
    int64_t size = -1;
    std::string error;
    const int fd = tavri_util::OpenRegularFileForReading(path, &size, &error);
    if (!c.error) {
      ASSERT_GE(fd, 0);
      EXPECT_EQ(c.size, size);
      close(fd);
    } else {
      EXPECT_EQ(-1, fd);
      EXPECT_EQ(c.error, error);
    }
  }
  EXPECT_EQ(0, tavri_util::ReadableFileSize("/dev/zero"));
}

}  // namespace
