/*
 * Pins down the HTML of the failed-load page and the data URI that carries it. The fixed head, the
 * message for each error code and the assembled page are compared with literal text, so a changed
 * byte in that wording or markup shows up here. The URI tests then send such a page and raw bytes
 * through GetDataURI and decode the result again to compare.
 */
#include "handler/load_error_page.h"

#include <gtest/gtest.h>

#include <string>

#include "include/cef_parser.h"

namespace client {
namespace {

// Ends inside the open href attribute, so the failed address must follow directly and the page
// itself closes the quote.
constexpr char kExpectedHead[] =
    "<html><head><meta charset=\"UTF-8\"><title>Page failed to load</title>"
    "<script language=\"JavaScript\">function clearCache() {window.cefQuery("
    "{request: '{\"funcName\":\"ClearCache\", \"params\":{}}',onSuccess: "
    "function(response) {}, onFailure: function(error_code, error_message) "
    "{}});}</script></head><br/><input type=\"button\" "
    "onclick=\"clearCache();\" value=\"清理缓存\"><body bgcolor=\"white\">"
    "<h3>页面加载失败</h3>URL: <a href=\"";

// Reverses GetDataURI: strips the prefix, undoes the percent-encoding, then decodes the Base64. A
// wrong prefix and undecodable Base64 both give an empty string, so an empty result alone does not
// tell failure from empty data.
std::string DecodeDataUri(const std::string& uri, const std::string& prefix) {
  if (uri.rfind(prefix, 0) != 0)
    return std::string();
  // Both extra unescape rules are needed: one restores "/", the other "+" and "=", which normal
  // unescaping leaves encoded.
  const std::string base64 =
      CefURIDecode(uri.substr(prefix.size()), true,
                   static_cast<cef_uri_unescape_rule_t>(
                       UU_NORMAL | UU_PATH_SEPARATORS |
                       UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS))
          .ToString();
  CefRefPtr<CefBinaryValue> bytes = CefBase64Decode(base64);
  if (!bytes)
    return std::string();
  return std::string(static_cast<const char*>(bytes->GetRawData()),
                     bytes->GetSize());
}

TEST(ErrorPageTest, HeadIsTheFixed425Bytes) {
  // The size is in UTF-8 bytes, not characters: the ten Chinese characters take 30 of the 425.
  EXPECT_EQ(ErrorPageHead().size(), 425u);
  EXPECT_EQ(ErrorPageHead(), kExpectedHead);
}

TEST(ErrorPageTest, MessagesFollowTheTable) {
  struct Case {
    int code;
    const char* message;
  };
  const Case kCases[] = {
      {0, "无错误"},
      {-1, "失败"},
      {-2, "失败"},
      {-3, "中断"},
      {-23, "套接字已经连接了"},
      {-24, "UNKNOWN"},
      {-25, "上传操作不支持回退"},
      {-33, "请求被阻塞了, 因为帧(frame)禁用了网络访问"},
      {-100, "链接关闭"},
      {-102, "链接拒绝"},
      {-105, "域名解析失败，检查DNS设置"},
      {-116, "UNKNOWN"},
      {-200, "SSL证书通用名称无效"},
      {-201, "UNKNOWN"},
      {-202, "SSL证书无效, 证书过期或者已被撤销, 无法信任颁发者"},
      {-323, "代理错误，关闭代理重试"},
      {-400, "缓存缺失"},
      {-501, "不安全响应"},
      {-502, "UNKNOWN"},
      {-1000, "UNKNOWN"},
      {1, "UNKNOWN"},
      {200, "UNKNOWN"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(ErrorMessageForCode(c.code), c.message);
  }
}

TEST(ErrorPageTest, TableHas114RowsBetweenMinus501AndZero) {
  int rows = 0;
  // The scan overshoots both ends of the table, so a row added just outside it is noticed. Codes
  // without a row inside the range, such as -24, are simply not counted.
  for (int code = -600; code <= 10; ++code) {
    if (ErrorMessageForCode(code) != "UNKNOWN")
      ++rows;
    if (code < -501 || code > 0) {
      EXPECT_EQ(ErrorMessageForCode(code), "UNKNOWN") << code;
    }
  }
  EXPECT_EQ(rows, 114);
}

TEST(ErrorPageTest, PageIsMadeOfItsPiecesInOrder) {
  const std::string url = "http://www.example.com/lesson?id=7";
  EXPECT_EQ(BuildErrorPage(url, -105, "ERR_NAME_NOT_RESOLVED"),
            std::string(kExpectedHead) + url + "\">" + url +
                "</a><br/>错误码: 域名解析失败，检查DNS设置 (-105)"
                "<br/>ERR_NAME_NOT_RESOLVED</body></html>");
}

TEST(ErrorPageTest, EmptyExtraTextLeavesOutItsLine) {
  const std::string page = BuildErrorPage("http://a.example/", -24, "");
  EXPECT_TRUE(page.ends_with("错误码: UNKNOWN (-24)</body></html>")) << page;
}

TEST(ErrorPageTest, ExtraTextIsKeptAsMarkup) {
  const std::string page =
      BuildErrorPage("https://a.example/", -200, "<b>issuer</b>");
  EXPECT_TRUE(page.ends_with("(-200)<br/><b>issuer</b></body></html>")) << page;
}

TEST(ErrorPageTest, AddressCannotBreakOutOfTheLink) {
  const std::string page =
      BuildErrorPage("http://a.example/\"><script>x()</script>", -2, "");
  EXPECT_EQ(page.find("<script>x()"), std::string::npos);
  // The escaped text must be present too; otherwise a page that dropped the address would also
  // pass.
  EXPECT_NE(page.find("http://a.example/&quot;&gt;&lt;script&gt;"),
            std::string::npos);
}

TEST(GetDataUriTest, CarriesTheBytesAsPercentEncodedBase64) {
  struct Case {
    std::string data;
    std::string mime_type;
  };
  const Case kCases[] = {
      {BuildErrorPage("http://a.example/?q=1&r=2", -102, "refused"),
       "text/html"},
      // Bytes whose Base64 holds '+', '/' and '=' padding.
      {std::string("\xfb\xff\xbf\x01", 4), "application/octet-stream"},
      {"", "text/plain"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mime_type);
    const std::string prefix = "data:" + c.mime_type + ";base64,";
    const std::string uri = GetDataURI(c.data, c.mime_type);
    // Must stop the test on a mismatch, since the substr below relies on the prefix being there.
    ASSERT_EQ(uri.rfind(prefix, 0), 0u) << uri;
    const std::string encoded = uri.substr(prefix.size());
    // The bytes FB FF BF 01 are "+/+/AQ==" in Base64, so each of these characters has to arrive
    // percent-encoded.
    EXPECT_EQ(encoded.find_first_of("+/= "), std::string::npos) << encoded;
    // Empty data is left out because the decoder's failure value would match it.
    if (!c.data.empty()) {
      EXPECT_EQ(DecodeDataUri(uri, prefix), c.data);
    }
  }
}

}  // namespace
}  // namespace client
