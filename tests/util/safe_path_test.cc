#include "util/safe_path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SafePathTest, NamesAndSubPathsThatStayInsideTheFolder) {
  using std::string_literals::operator""s;
  struct Case {
    std::string text;
    bool file_name;
    bool sub_path;
  } cases[] = {
      {"slides.pdf", true, true},
      {"第一课 讲义.pdf", true, true},
      {".hidden", true, true},
      {"...", true, true},
      {"a\\b", true, true},  // a backslash is an ordinary letter here
      {"week1/slides", false, true},
      {"a/b/c", false, true},
      // Leaving the folder, or naming no file at all.
      {"", false, false},
      {".", false, false},
      {"..", false, false},
      {"../x", false, false},
      {"a/../../x", false, false},
      {"a/./b", false, false},
      {"/etc/passwd", false, false},
      {"/", false, false},
      {"a/", false, false},
      {"a//b", false, false},
      {"nul\0byte"s, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tavri_util::IsPlainFileName(c.text), c.file_name) << c.text;
    EXPECT_EQ(tavri_util::IsRelativeSubPath(c.text), c.sub_path) << c.text;
  }
}

}  // namespace
