// Text placed into the client's own HTML pages.
#include <gtest/gtest.h>

#include <string>

#include "util/html_escape.h"

namespace tavri_util {
namespace {

TEST(HtmlEscapeTest, MarkupCharactersBecomeReferences) {
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"https://a.example/p?x=1&y=2", "https://a.example/p?x=1&amp;y=2"},
      {"\"><script>alert('x')</script>",
       "&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"课堂 ok", "课堂 ok"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HtmlEscape(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tavri_util
