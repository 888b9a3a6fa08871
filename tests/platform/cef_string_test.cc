#include "include/cef_string.h"

#include <gtest/gtest.h>

namespace {

TEST(CefStringTest, RoundTripsUtf8ThroughUtf16) {
  const std::string text = "abc \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80";
  CefString s(text);
  EXPECT_EQ(s.length(), 9u);  // the emoji is a surrogate pair
  EXPECT_EQ(s.ToString(), text);
  std::string back = s;
  EXPECT_EQ(back, text);
}

TEST(CefStringTest, InvalidInputBecomesReplacementCharacter) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xE4\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // truncated sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
  };
  for (const auto& c : cases)
    EXPECT_EQ(CefString(c.in).ToString(), c.out) << c.in;
  std::u16string lone = u"x";
  lone += static_cast<char16_t>(0xD800);
  EXPECT_EQ(CefString(lone).ToString(), "x\xEF\xBF\xBD");
}

TEST(CefStringTest, ComparesAndConvertsFromEveryCharType) {
  EXPECT_EQ(CefString("abc"), CefString(u"abc"));
  EXPECT_EQ(CefString(L"\u4f60"), CefString("\xE4\xBD\xA0"));
  EXPECT_EQ(CefString(L"\u4f60").ToWString(), L"\u4f60");
  EXPECT_LT(CefString("a"), CefString("b"));
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
}

}  // namespace
