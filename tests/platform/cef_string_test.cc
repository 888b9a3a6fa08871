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

// Long ASCII stretches take a faster path; what sits at its edges (a
// multi-byte or broken sequence on either side of an eight-byte step) must
// come out the same as in short text.
TEST(CefStringTest, LongTextConvertsLikeShortText) {
  const std::string ascii = "0123456789abcdefghij";
  const std::string pieces[] = {
      "\xE4\xBD\xA0", "\xF0\x9F\x98\x80", "\xFF",
      "\xE4\xBD",     "\xEF\xBF\xBD",     "\xC3\xA9",
  };
  for (size_t cut = 0; cut <= 17; ++cut) {
    for (const std::string& piece : pieces) {
      SCOPED_TRACE(testing::Message() << cut << " " << piece.size());
      const std::string text = ascii.substr(0, cut) + piece + ascii;
      // The reference: the same text converted piece by piece.
      const std::u16string expected =
          CefString(ascii.substr(0, cut)).ToString16() +
          CefString(piece).ToString16() + CefString(ascii).ToString16();
      const CefString converted(text);
      EXPECT_EQ(converted.ToString16(), expected);
      EXPECT_EQ(converted.ToString(), CefString(expected).ToString());
      EXPECT_EQ(cef_string_util::SanitizeUtf8(text), converted.ToString());
    }
  }
  const std::string megabyte(1 << 20, 'x');
  EXPECT_EQ(CefString(megabyte).ToString(), megabyte);
  std::u16string with_lone(1000, u'y');
  with_lone[500] = static_cast<char16_t>(0xDC00);
  EXPECT_EQ(CefString(with_lone).ToString(),
            std::string(500, 'y') + "\xEF\xBF\xBD" + std::string(499, 'y'));
}

TEST(CefStringTest, ComparesAndConvertsFromEveryCharType) {
  EXPECT_EQ(CefString("abc"), CefString(u"abc"));
  EXPECT_EQ(CefString(L"\u4f60"), CefString("\xE4\xBD\xA0"));
  EXPECT_EQ(CefString(L"\u4f60").ToWString(), L"\u4f60");
  EXPECT_LT(CefString("a"), CefString("b"));
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
}

}  // namespace
