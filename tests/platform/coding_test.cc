/*
 * Checks Base64, percent-encoding and the splitting and building of URLs against tables of inputs
 * and exact results. Small helpers turn the CEF values into std::string, so that binary data can
 * be compared byte by byte. Round trips back up the tables: what was encoded is decoded again, and
 * a parsed URL is rebuilt from its parts. Refused input is checked too, including that output left
 * from before is cleared.
 */
#include <gtest/gtest.h>

#include <string>

#include "include/cef_parser.h"

namespace {

// Passes pointer and size, so zero bytes within the input are encoded and do not end it.
std::string Encode64(const std::string& bytes) {
  return CefBase64Encode(bytes.data(), bytes.size()).ToString();
}

// Sizes the string first and then copies from offset 0 into it. It dereferences the value at once,
// so a decode that may give null has to be checked before.
std::string BytesOf(CefRefPtr<CefBinaryValue> value) {
  std::string out(value->GetSize(), '\0');
  value->GetData(out.data(), out.size(), 0);
  return out;
}

// Takes the rules as int because an OR of enumerators is an int in C++ and needs the cast back.
std::string Decode(const std::string& text, int rules) {
  return CefURIDecode(text, true, static_cast<cef_uri_unescape_rule_t>(rules))
      .ToString();
}

// The inputs of one to six bytes cover each remainder modulo 3, and so two, one and no padding
// characters. The last row reaches the two symbols of the standard alphabet: 00 FF FE splits into
// the six-bit values 0, 15, 63 and 62, written AP/+. Its explicit length of 5 is needed because
// the literal starts with a zero byte.
TEST(CodingTest, Base64RoundTripsAllLengthsAndBytes) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xFF\xFE\x3E\x3F", 5), "AP/+Pj8="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode64(c.bytes), c.text);
    CefRefPtr<CefBinaryValue> decoded = CefBase64Decode(c.text);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(BytesOf(decoded), c.bytes) << c.text;
  }
  // All 256 byte values in one input; 256 is 85 * 3 + 1, so the text also ends in a padded group.
  std::string all;
  for (int i = 0; i < 256; ++i)
    all.push_back(static_cast<char>(i));
  EXPECT_EQ(BytesOf(CefBase64Decode(Encode64(all))), all);
  // Empty bytes encode to empty text, but that text does not decode back: the refusal test below
  // expects null for it.
  EXPECT_EQ(Encode64(""), "");
}

// Without padding the length still tells how many bytes there are: two characters carry 12 bits,
// enough for one byte, and three carry 18, enough for two.
TEST(CodingTest, Base64DecodeAcceptsMissingPadding) {
  EXPECT_EQ(BytesOf(CefBase64Decode("Zg")), "f");
  EXPECT_EQ(BytesOf(CefBase64Decode("Zm8")), "fo");
}

// Padding may be left out but not be wrong: when present it has to complete the last group of
// four. A single character over a full group has just 6 bits and cannot form a byte. Whitespace is
// refused, not skipped.
TEST(CodingTest, Base64DecodeRefusesWhatIsNotBase64) {
  const char* cases[] = {
      "",       // nothing to decode: null, not an empty value
      "Z",      // a single character carries no whole byte
      "Zm9vY",  // nor does a fifth
      "Zg=",    // padding that does not complete a group
      "Z===",   // too much padding
      "====",
      "Zg==Zg==",  // padding inside
      "Z=g=",
      "Zm9v YmFy",  // whitespace
      "Zm9v\nYmFy", " Zm9v",
      "Zm9v-_",  // URL-safe alphabet
      "Zm9v*",      "\xE4\xBD\xA0",
  };
  for (const char* text : cases)
    EXPECT_FALSE(CefBase64Decode(text)) << text;
}

// The flag changes nothing but the space, which becomes %20 or +. A literal plus is written %2B in
// both modes, so it cannot be mistaken for a space later. Characters outside ASCII are escaped
// byte by byte from their UTF-8 form, with upper-case hex digits.
TEST(CodingTest, UriEncodeMatchesEncodeUriComponent) {
  struct Case {
    std::string text;
    std::string plain;
    std::string plus;
  } cases[] = {
      {"abcXYZ019", "abcXYZ019", "abcXYZ019"},
      {"-_.!~*'()", "-_.!~*'()", "-_.!~*'()"},
      {"a b", "a%20b", "a+b"},
      {"a+b", "a%2Bb", "a%2Bb"},
      {"#$&,/:;=?@[]", "%23%24%26%2C%2F%3A%3B%3D%3F%40%5B%5D",
       "%23%24%26%2C%2F%3A%3B%3D%3F%40%5B%5D"},
      {"\"%<>\\^`{|}", "%22%25%3C%3E%5C%5E%60%7B%7C%7D",
       "%22%25%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\n\x7F", "%0A%7F", "%0A%7F"},
      {"\xE4\xBD\xA0", "%E4%BD%A0", "%E4%BD%A0"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80", "%F0%9F%98%80"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CefURIEncode(c.text, false).ToString(), c.plain) << c.text;
    EXPECT_EQ(CefURIEncode(c.text, true).ToString(), c.plus) << c.text;
  }
}

// UU_NONE leaves every escape alone, while the other rules tried also decode valid UTF-8
// sequences. An escape that stays keeps its spelling, as %2f does. Control characters stay escaped
// even under 31, which includes the bits for spaces, separators and special characters. Decoding
// is a single pass: %2541 gives %41 and is not decoded again. A stray percent is copied and
// reading goes on right after it, so %%41 gives %A.
TEST(CodingTest, UriDecodeFollowsTheRules) {
  constexpr int kSpacesAndSpecial =
      UU_SPACES | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS;  // 10
  constexpr int kPathsAndSpecial =
      UU_PATH_SEPARATORS | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS;  // 12
  struct Case {
    const char* text;
    int rules;
    const char* decoded;
  } cases[] = {
      {"a%20b%2Fc%3Fd", UU_NONE, "a%20b%2Fc%3Fd"},
      {"a%20b%2Fc%3Fd", UU_SPACES, "a b%2Fc%3Fd"},
      {"a%20b%2Fc%3Fd", kSpacesAndSpecial, "a b%2Fc?d"},
      {"a%20b%2Fc%3Fd", kPathsAndSpecial, "a%20b/c?d"},
      {"%41%7a%30%2D%2e%5F%7E%21%2A%27%28%29", UU_NORMAL, "Az0-._~!*'()"},
      {"%41", UU_NONE, "%41"},
      {"%5C%2f", UU_PATH_SEPARATORS, "\\/"},
      {"%5C%2f", UU_NORMAL, "%5C%2f"},
      {"%23%24%25%26%2B%2C%3A%3B%3D%3F%40%5B%5D%5E%60%7B%7C%7D%22%3C%3E",
       UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS, "#$%&+,:;=?@[]^`{|}\"<>"},
      {"%23%26%3D", UU_NORMAL, "%23%26%3D"},
      {"%2541", UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS, "%41"},
      {"%00%0A%1F%7F", 31, "%00%0A%1F%7F"},
      {"%E4%BD%A0", UU_NORMAL, "\xE4\xBD\xA0"},
      {"%E4%BD%A0", UU_SPACES, "\xE4\xBD\xA0"},
      {"%e4%bd%a0", kPathsAndSpecial, "\xE4\xBD\xA0"},
      {"%E4%BD%A0", UU_NONE, "%E4%BD%A0"},
      {"%F0%9F%98%80!", UU_NORMAL, "\xF0\x9F\x98\x80!"},
      {"%E4%BD", UU_NORMAL, "%E4%BD"},          // truncated
      {"%E4%BDx%A0", UU_NORMAL, "%E4%BDx%A0"},  // interrupted
      {"%FF%41", UU_NORMAL, "%FFA"},            // never UTF-8
      {"%C0%AF", UU_NORMAL, "%C0%AF"},          // overlong '/'
      {"%ED%A0%80", UU_NORMAL, "%ED%A0%80"},    // surrogate
      {"%zz", 31, "%zz"},
      {"%4", 31, "%4"},
      {"%", 31, "%"},
      {"100%", 31, "100%"},
      {"%%41", UU_NORMAL, "%A"},
      {"a+b%2B", UU_REPLACE_PLUS_WITH_SPACE, "a b%2B"},
      {"a+b%2B",
       UU_REPLACE_PLUS_WITH_SPACE | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS,
       "a b+"},
      {"a+b", UU_NORMAL, "a+b"},
      {"\xE4\xBD\xA0%20", UU_SPACES, "\xE4\xBD\xA0 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.text, c.rules), c.decoded)
        << c.text << " rules " << c.rules;
  }
}

// The second argument makes no difference, even for %FF, which is not valid UTF-8.
TEST(CodingTest, UriDecodeIgnoresConvertFlag) {
  for (const char* text : {"%E4%BD%A0%20", "%FF%20", "a%2Fb"}) {
    EXPECT_EQ(CefURIDecode(text, false, UU_SPACES),
              CefURIDecode(text, true, UU_SPACES))
        << text;
  }
}

TEST(CodingTest, UriDecodeUndoesEncode) {
  // Contains a percent sign of its own, which is encoded as %25 and must come back as one
  // character without being joined to the h after it.
  const std::string text = "a b/c?d=e&f#g%h\xE4\xBD\xA0~";
  const int all = UU_SPACES | UU_PATH_SEPARATORS |
                  UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS;
  EXPECT_EQ(Decode(CefURIEncode(text, false).ToString(), all), text);
  // The plus form needs the extra rule, or the encoded spaces would come back as plus signs.
  EXPECT_EQ(Decode(CefURIEncode(text, true).ToString(),
                   all | UU_REPLACE_PLUS_WITH_SPACE),
            text);
}

// The href is normalized: scheme and host in lower case, default ports dropped, an empty path
// turned into a slash and surrounding spaces removed. User name and password keep their case and
// do not appear in the origin, which ends in a slash. Addresses without a host, such as file,
// mailto and about, have an empty origin. An empty query and fragment leave ?# in the href
// although both parts are empty.
TEST(CodingTest, ParseUrlSplitsParts) {
  struct Case {
    const char* url;
    const char* href;
    const char* scheme;
    const char* username;
    const char* password;
    const char* host;
    const char* port;
    const char* origin;
    const char* path;
    const char* query;
    const char* fragment;
  } cases[] = {
      {"https://www.solvenda.example/a/b?x=1&y=%20#top",
       "https://www.solvenda.example/a/b?x=1&y=%20#top", "https", "", "",
       "www.solvenda.example", "", "https://www.solvenda.example/", "/a/b",
       "x=1&y=%20", "top"},
      {"HTTP://User:Pw@Example.COM:8080", "http://User:Pw@example.com:8080/",
       "http", "User", "Pw", "example.com", "8080", "http://example.com:8080/",
       "/", "", ""},
      {"http://example.com:80/x", "http://example.com/x", "http", "", "",
       "example.com", "", "http://example.com/", "/x", "", ""},
      {"https://example.com:443/", "https://example.com/", "https", "", "",
       "example.com", "", "https://example.com/", "/", "", ""},
      {"http://user@h/", "http://user@h/", "http", "user", "", "h", "",
       "http://h/", "/", "", ""},
      {"http://[::1]:9000/p", "http://[::1]:9000/p", "http", "", "", "[::1]",
       "9000", "http://[::1]:9000/", "/p", "", ""},
      {"tavri://open?urlpath=a%2Fb%3Fc", "tavri://open/?urlpath=a%2Fb%3Fc",
       "tavri", "", "", "open", "", "tavri://open/", "/", "urlpath=a%2Fb%3Fc",
       ""},
      {"local://ppt/x", "local://ppt/x", "local", "", "", "ppt", "",
       "local://ppt/", "/x", "", ""},
      {"file:///tmp/a.txt", "file:///tmp/a.txt", "file", "", "", "", "", "",
       "/tmp/a.txt", "", ""},
      {"mailto:a@b.example", "mailto:a@b.example", "mailto", "", "", "", "", "",
       "a@b.example", "", ""},
      {"about:blank", "about:blank", "about", "", "", "", "", "", "blank", "",
       ""},
      {"  http://h/?#  ", "http://h/?#", "http", "", "", "h", "", "http://h/",
       "/", "", ""},
  };
  for (const auto& c : cases) {
    CefURLParts parts;
    ASSERT_TRUE(CefParseURL(c.url, parts)) << c.url;
    EXPECT_EQ(parts.href.ToString(), c.href) << c.url;
    EXPECT_EQ(parts.scheme.ToString(), c.scheme) << c.url;
    EXPECT_EQ(parts.username.ToString(), c.username) << c.url;
    EXPECT_EQ(parts.password.ToString(), c.password) << c.url;
    EXPECT_EQ(parts.host.ToString(), c.host) << c.url;
    EXPECT_EQ(parts.port.ToString(), c.port) << c.url;
    EXPECT_EQ(parts.origin.ToString(), c.origin) << c.url;
    EXPECT_EQ(parts.path.ToString(), c.path) << c.url;
    EXPECT_EQ(parts.query.ToString(), c.query) << c.url;
    EXPECT_EQ(parts.fragment.ToString(), c.fragment) << c.url;
  }
}

// Besides relative addresses, this covers missing hosts, ports that are not numbers or are too
// large, raw whitespace inside the address and broken escapes in the path.
TEST(CodingTest, ParseUrlRefusesWhatIsNotAnAbsoluteUrl) {
  const char* cases[] = {
      "",
      "   ",
      "/relative/path",
      "relative?x=1",
      "//host/path",
      "1http://x/",
      "http://",
      "http:no-host",
      "https://host:bad/",
      "https://host:99999999/",
      "http://ex ample.com/",
      "http://host/a b",
      "http://host/a\nb",
      "http://host/%zz",
      // A host may not decode to what no host holds.
      "http://a%2Fb/",
      "http://trusted.example.com%2F.evil.example/",
      "http://a%3Ab/",
      "http://a%40b/",
      "http://a%5Cb/",
      "http://a%25b/",
      "http://[::g]/",
  };
  for (const char* url : cases) {
    CefURLParts parts;
    // Filled beforehand to show that a failed parse clears the parts, so a caller does not go on
    // with the host of an earlier address.
    parts.host = "stale";
    EXPECT_FALSE(CefParseURL(url, parts)) << url;
    EXPECT_TRUE(parts.host.empty()) << url;
  }
}

TEST(CodingTest, CreateUrlBuildsFromPartsOrSpec) {
  CefURLParts parts;
  parts.scheme = "https";
  parts.host = "Example.com";
  parts.port = "8443";
  // Has no leading slash; the builder adds it, and also puts the host in lower case.
  parts.path = "a/b";
  parts.query = "q=1";
  parts.fragment = "f";
  CefString url;
  ASSERT_TRUE(CefCreateURL(parts, url));
  EXPECT_EQ(url.ToString(), "https://example.com:8443/a/b?q=1#f");

  parts.username = "u";
  parts.password = "p";
  // The default port of https, so it is left out of the result, unlike 8443 before.
  parts.port = "443";
  ASSERT_TRUE(CefCreateURL(parts, url));
  EXPECT_EQ(url.ToString(), "https://u:p@example.com/a/b?q=1#f");

  CefURLParts from_href;
  from_href.href = "tavri://open?urlpath=x";
  ASSERT_TRUE(CefCreateURL(from_href, url));
  EXPECT_EQ(url.ToString(), "tavri://open/?urlpath=x");

  CefURLParts round;
  ASSERT_TRUE(CefParseURL("http://h:81/p?q#f", round));
  // CefParseURL has filled in the href; clearing it leaves the separate parts as the one source
  // for building the URL.
  round.href.clear();
  ASSERT_TRUE(CefCreateURL(round, url));
  EXPECT_EQ(url.ToString(), "http://h:81/p?q#f");

  CefURLParts invalid;
  // The url still holds the result of the previous call, so the check that follows shows that a
  // failure empties it.
  EXPECT_FALSE(CefCreateURL(invalid, url));
  EXPECT_TRUE(url.empty());
  // A scheme without a host is still not enough, and an href that does not parse is refused as
  // well.
  invalid.scheme = "http";
  EXPECT_FALSE(CefCreateURL(invalid, url));
  invalid.href = "not a url";
  EXPECT_FALSE(CefCreateURL(invalid, url));
}

}  // namespace
