/*
 * Turns a failed load into an HTML page and loads it into the frame as a data: URL. LoadErrorPage
 * drives the path: BuildErrorPage joins the fixed head, the escaped address, the message from the
 * table and optional details, then GetDataURI packs the result. Certificate date errors leave this
 * path early for a fixed internal page. The table and the head are constants, so building a page
 * shares no changing state.
 */
#include "handler/load_error_page.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "bridge/client_pages.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "util/html_escape.h"

namespace client {
namespace {

// One table row. Codes are zero or negative, and the first row with a matching code wins.
struct ErrorMessage {
  int code;
  const char* message;
};

// Chromium's network error numbers that have a message of their own.
constexpr ErrorMessage kErrorMessages[] = {
    {0, "无错误"},
    {-1, "失败"},
    {-2, "失败"},
    {-3, "中断"},
    {-4, "无效参数"},
    {-5, "无效句柄"},
    {-6, "找不到文件"},
    {-7, "超时"},
    {-8, "文件太大"},
    {-9, "未预料到的异常情况, 可能是代码逻辑错误"},
    {-10, "无访问权限"},
    {-11, "未实现"},
    {-12, "资源不足"},
    {-13, "内存不足"},
    {-14, "上传文件失败"},
    {-15, "网络套接字没有连接"},
    {-16, "文件已经存在"},
    {-17, "文件的路径或者名字太长"},
    {-18, "磁盘空间不足"},
    {-19, "文件被病毒感染"},
    {-20, "对端阻塞了请求"},
    {-21, "网络发生了改变"},
    {-22, "请求被阻塞了, 因为管理员设置的阻塞列表"},
    {-23, "套接字已经连接了"},
    {-25, "上传操作不支持回退"},
    {-26, "请求失败, 因为请求的上下文正在关闭, 或者已经关闭"},
    {-27, "请求失败, 因为响应不符合要求"},
    {-29, "请求被阻塞了, 因为系统策略不允许发送明文"},
    {-30, "请求被阻塞了, 因为内容安全策略"},
    {-31, "请求被阻塞了, 因为没有H/2或者quic会话"},
    {-32, "请求被CORB或者ORB阻塞了"},
    {-33, "请求被阻塞了, 因为帧(frame)禁用了网络访问"},
    {-100, "链接关闭"},
    {-101, "链接重置"},
    {-102, "链接拒绝"},
    {-103, "链接中断"},
    {-104, "链接失败"},
    {-105, "域名解析失败，检查DNS设置"},
    {-106, "链接断开"},
    {-107, "SSL协议错误"},
    {-108, "地址无效"},
    {-109, "地址不可达"},
    {-110, "SSL需要客户端认证"},
    {-111, "隧道链接失败"},
    {-112, "没有SSL版本可用"},
    {-113, "SSL版本或者密码不匹配"},
    {-114, "SSL需要重新协商"},
    {-115, "不支持代理认证"},
    {-117, "SSL握手失败, 因为错误的或者丢失的客户端证书"},
    {-118, "尝试连接超时"},
    {-119, "挂起的DNS解析太多, 所以请求被终止"},
    {-120, "与代理服务器建立连接失败"},
    {-121, "与代理服务器建立连接失败, 因为目标主机不可达"},
    {-122, "ALPN协商失败"},
    {-123, "SSL不允许重新协商"},
    {-124, "Winsock意外写入字节"},
    {-125, "SSL解压缩失败警告"},
    {-126, "SSL记录MAC错误警告"},
    {-127, "代理认证请求"},
    {-130, "代理连接失败"},
    {-131, "强制代理配置失败"},
    {-133, "预连接达到最大套接字限制"},
    {-134, "SSL客户端认证私钥访问被拒绝"},
    {-135, "SSL客户端认证证书没有私钥"},
    {-136, "代理证书无效"},
    {-137, "名称解析失败"},
    {-138, "网络访问被拒绝"},
    {-139, "临时限流"},
    {-140, "HTTPS代理隧道响应重定向"},
    {-141, "SSL客户端认证签名失败"},
    {-142, "消息太大"},
    {-145, "WebSocket协议错误"},
    {-147, "地址已被使用"},
    {-148, "SSL握手未完成"},
    {-149, "SSL对等方公钥无效"},
    {-150, "SSL固定密钥不在证书链中"},
    {-153, "SSL解密错误警告"},
    {-156, "SSL服务器证书已更改"},
    {-159, "SSL无法识别的名称警告"},
    {-164, "SSL客户端认证证书格式错误"},
    {-167, "SSL服务器证书格式错误"},
    {-172, "SSL过时的密码套件"},
    {-173, "WebSocket升级"},
    {-176, "没有缓冲区空间"},
    {-178, "早期数据被拒绝"},
    {-180, "检测到TLS 1.3降级"},
    {-181, "SSL密钥用途不兼容"},
    {-183, "ECH未协商"},
    {-184, "ECH回退证书无效"},
    {-200, "SSL证书通用名称无效"},
    {-202, "SSL证书无效, 证书过期或者已被撤销, 无法信任颁发者"},
    {-203, "SSL证书内容有错误"},
    {-204, "无法验证SSL证书是否撤销"},
    {-205, "无法检查SSL证书是否撤销"},
    {-206, "SSL证书过期或者已被撤销"},
    {-207, "SSL证书无效"},
    {-220, "SSL证书到期"},
    {-300, "无效URL地址"},
    {-301, "URL协议不允许"},
    {-302, "无法识别的URL协议"},
    {-310, "太多重定向"},
    {-311, "不安全的重定向"},
    {-312, "不安全端口"},
    {-320, "无效的响应"},
    {-321, "无效的块编码"},
    {-322, "不支持的方法"},
    {-323, "代理错误，关闭代理重试"},
    {-324, "响应为空"},
    {-325, "响应头太大"},
    {-327, "PAC脚本执行失败"},
    {-337, "HTTP/2协议错误"},
    {-356, "QUIC协议错误"},
    {-400, "缓存缺失"},
    {-501, "不安全响应"},
};

constexpr char kUnknownMessage[] = "UNKNOWN";
// Must equal the lowest code in the table: ErrorMessageForCode rejects anything below it before
// searching, so a row for -502 would stay unreachable until this is lowered.
constexpr int kLowestKnownCode = -501;

// Ends inside the open href attribute, so whatever follows must begin with the escaped address and
// then close the quote and the tag. The charset declaration is needed because the data: URL names
// only text/html and the messages are UTF-8. The button sends its ClearCache request through
// window.cefQuery.
constexpr char kErrorPageHead[] =
    "<html><head><meta charset=\"UTF-8\"><title>Page failed to load</title>"
    "<script language=\"JavaScript\">function clearCache() {"
    "window.cefQuery({request: '{\"funcName\":\"ClearCache\", "
    "\"params\":{}}',onSuccess: function(response) {}, "
    "onFailure: function(error_code, error_message) {}});}</script></head>"
    "<br/><input type=\"button\" onclick=\"clearCache();\" "
    "value=\"清理缓存\"><body bgcolor=\"white\"><h3>页面加载失败</h3>"
    "URL: <a href=\"";

}  // namespace

std::string_view ErrorPageHead() {
  // The length leaves out the literal's terminating null, which would otherwise end up inside the
  // page.
  return std::string_view(kErrorPageHead, sizeof(kErrorPageHead) - 1);
}

std::string_view ErrorMessageForCode(int error_code) {
  // Positive codes and those below -501 have no row, so the search is skipped.
  if (error_code > 0 || error_code < kLowestKnownCode)
    return kUnknownMessage;
  // The table has gaps, so a code within the range can still be missing: -24 runs through all rows
  // and yields "UNKNOWN".
  const auto* it = std::find_if(
      std::begin(kErrorMessages), std::end(kErrorMessages),
      [error_code](const ErrorMessage& row) { return row.code == error_code; });
  return it == std::end(kErrorMessages) ? kUnknownMessage : it->message;
}

std::string BuildErrorPage(const std::string& failed_url,
                           int error_code,
                           const std::string& other_info) {
  // The failed address goes into an attribute and into the text of the
  // page; escaped, it shows the same but cannot close either.
  const std::string url = tavri_util::HtmlEscape(failed_url);
  std::string page(ErrorPageHead());
  // The same escaped address is written twice, first as the link's target and then as its visible
  // text.
  page += url;
  page += "\">";
  page += url;
  page += "</a><br/>错误码: ";
  // The number follows the message in brackets, so -7 shows as "超时 (-7)" and an unknown code can
  // still be identified.
  page += ErrorMessageForCode(error_code);
  page += " (";
  page += std::to_string(error_code);
  page += ")";
  if (!other_info.empty()) {
    page += "<br/>";
    // Inserted as HTML without escaping, so callers must pass markup that is ready for the page.
    page += other_info;
  }
  page += "</body></html>";
  return page;
}

void LoadErrorPage(CefRefPtr<CefFrame> frame,
                   const std::string& failed_url,
                   cef_errorcode_t error_code,
                   const std::string& other_info) {
  REQUIRE_UI_THREAD();
  // Neither the failed address nor |other_info| appears on the system-time page.
  if (error_code == ERR_CERT_DATE_INVALID) {
    frame->LoadURL(kSystemTimeErrorUrl);
    return;
  }
  const std::string page = BuildErrorPage(failed_url, error_code, other_info);
  // The client's own page, so that its button still reaches the bridge.
  LoadClientPage(frame, GetDataURI(page, "text/html"));
}

std::string GetDataURI(const std::string& data, const std::string& mime_type) {
  // Base64 may contain "+", "/" and "=", which the second step percent-encodes. For the data "a"
  // and text/html, Base64 gives "YQ==" and the result is "data:text/html;base64,YQ%3D%3D".
  const std::string base64 =
      CefBase64Encode(data.data(), data.size()).ToString();
  return "data:" + mime_type + ";base64," +
         CefURIEncode(base64, false).ToString();
}

}  // namespace client
