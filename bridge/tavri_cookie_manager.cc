#include "bridge/tavri_cookie_manager.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "include/cef_task.h"
#include "include/cef_time.h"
#include "include/cef_values.h"
#include "include/views/cef_window.h"
#include "util/app_settings.h"
#include "util/ascii_lower.h"
#include "util/tavri_util.h"
#include "util/url_popup_rule.h"

namespace client::browser::tavri {
namespace {

constexpr char kUrlPathMarker[] = "urlpath=";
constexpr int64_t kMainFrameRetryDelayMs = 1000;

// The decoded bytes of Base64 |text| as text; nothing when it does not
// decode.
std::optional<std::string> DecodeBase64(const std::string& text) {
  CefRefPtr<CefBinaryValue> binary = CefBase64Decode(text);
  if (!binary)
    return std::nullopt;
  const char* data = static_cast<const char*>(binary->GetRawData());
  return std::string(data, data + binary->GetSize());
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
         (c >= 'A' && c <= 'F');
}

// A '%' that does not start an escape of two hex digits.
bool HasBrokenEscape(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%')
      continue;
    if (i + 2 >= text.size())
      return true;
    if (!IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2]))
      return true;
    i += 2;
  }
  return false;
}

// "//host/..." gets "https:"; an address without a scheme ("://" before the
// first '/', '?' or '#') gets "https://".
std::string NormalizeUrl(const std::string& url) {
  if (url.starts_with("//"))
    return "https:" + url;
  const size_t scheme_end = url.find("://");
  const size_t first_stop = url.find_first_of("/?#");
  if (scheme_end == std::string::npos || scheme_end > first_stop)
    return "https://" + url;
  return url;
}

// The scheme that |url| names before its first ':', lower-cased; empty when
// it names none, as in "host:8443/path", where the colon starts a port.
std::string NamedScheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0)
    return std::string();
  const auto is_scheme_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' ||
           c == '-' || c == '.';
  };
  if (!std::isalpha(static_cast<unsigned char>(url[0])) ||
      !std::all_of(url.begin(), url.begin() + colon, is_scheme_char)) {
    return std::string();
  }
  const size_t port_end = url.find_first_not_of("0123456789", colon + 1);
  const bool port =
      port_end != colon + 1 &&
      (port_end == std::string::npos ||
       std::string_view("/?#").find(url[port_end]) != std::string_view::npos);
  return port ? std::string() : tavri_util::AsciiLower(url.substr(0, colon));
}

// The scheme of |url| when it is a web address (http or https), else empty.
std::string WebScheme(const std::string& url) {
  CefURLParts parts;
  if (!CefParseURL(url, parts))
    return std::string();
  const std::string scheme = parts.scheme.ToString();
  return scheme == "http" || scheme == "https" ? scheme : std::string();
}

// "example.com" of a cookie domain such as ".Example.com".
std::string DomainHost(const std::string& domain) {
  const size_t start = domain.starts_with(".") ? 1 : 0;
  return tavri_util::AsciiLower(domain.substr(start));
}

// window.open of |url|, the address quoted as a JSON string so that no
// character of it can end the literal.
std::string WindowOpenScript(const std::string& url) {
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetString(url);
  const std::string literal =
      CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
  return "window.open(" + literal + ", '_blank', 'noopener');";
}

void ReadPair(const std::string& pair,
              std::map<std::string, std::string>& pairs) {
  const std::vector<std::string> halves =
      tavri_util::SplitString(pair, "=", false);
  // A piece without "=" names no value and is left out.
  if (halves.size() != 2 || halves[0].empty() || halves[1].empty())
    return;
  pairs[halves[0]] = halves[1];
}

// The key pairs of |query|: pieces split at "&", each split again at ";";
// a later pair replaces an earlier one of the same key.
std::map<std::string, std::string> ReadQuery(const std::string& query) {
  std::map<std::string, std::string> pairs;
  for (const std::string& piece : tavri_util::SplitString(query, "&", true)) {
    if (piece.empty())
      continue;
    for (const std::string& pair : tavri_util::SplitString(piece, ";", true))
      ReadPair(pair, pairs);
  }
  return pairs;
}

// 2300-04-11 00:00:00 UTC.
CefBaseTime CookieExpiry() {
  cef_time_t when = {};
  when.year = 2300;
  when.month = 4;
  when.day_of_month = 11;
  int64_t seconds = 0;
  cef_time_to_timet(&when, &seconds);
  return cef_basetime_from_timet(seconds);
}

}  // namespace

bool SetCefCookie(const std::string& name,
                  const std::string& value,
                  const std::string& domain,
                  const std::string& url,
                  CefRefPtr<CefSetCookieCallback> callback,
                  bool secure) {
  CefRefPtr<CefCookieManager> manager =
      CefCookieManager::GetGlobalManager(nullptr);
  if (!manager) {
    TAVRI_LOG("SetCookie res:%d", 0);
    return false;
  }
  CefCookie cookie;
  cookie.name = name;
  cookie.value = value;
  cookie.domain = domain;
  cookie.path = "/";
  cookie.secure = secure;
  // The service's pages read some of them (auth_token) from script.
  cookie.httponly = false;
  cookie.has_expires = true;
  cookie.expires = CookieExpiry();
  cookie.same_site = CEF_COOKIE_SAME_SITE_UNSPECIFIED;
  cookie.priority = CEF_COOKIE_PRIORITY_MEDIUM;
  const bool set = manager->SetCookie(url, cookie, callback);
  TAVRI_LOG("SetCookie res:%d", set);
  const bool flushed = manager->FlushStore(nullptr);
  TAVRI_LOG("FlushStore res:%d", flushed);
  return set;
}

TavriCookieManager::TavriCookieManager() = default;
TavriCookieManager::~TavriCookieManager() = default;

void TavriCookieManager::ParseCommandline(
    CefRefPtr<CefCommandLine> command_line) {
  REQUIRE_UI_THREAD();
  if (!command_line)
    return;
  std::vector<CefString> argv;
  command_line->GetArgv(argv);
  for (const CefString& argument : argv) {
    if (ParseURL(argument.ToString()))
      return;
  }
}

std::string TavriCookieManager::GetUrl() {
  REQUIRE_UI_THREAD();
  return popup_flag_ == "1" ? std::string() : target_;
}

bool TavriCookieManager::LoadUrl(const std::string& launch_url) {
  REQUIRE_UI_THREAD();
  const bool had_pending_load = need_load_url_;
  need_load_url_ = true;
  if (ParseURL(launch_url))
    return true;
  // A refused link must not bring back an earlier target.
  need_load_url_ = had_pending_load;
  return false;
}

void TavriCookieManager::SetBrowserView(
    CefRefPtr<CefBrowserView> browser_view) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  if (browser_view_ || !browser_view)
    return;
  browser_view_ = browser_view;
  if (need_load_url_)
    LoadUrlOnUIThread();
}

void TavriCookieManager::LoadPopupUrl() {
  REQUIRE_UI_THREAD();
  if (popup_flag_ != "1")
    return;
  need_load_url_ = true;
  LoadUrlOnUIThread();
}

bool TavriCookieManager::ParseURL(const std::string& launch_text) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  if (launch_text.size() > kMaxLaunchTextLength) {
    TAVRI_LOG("launch text of %zu bytes refused", launch_text.size());
    return false;
  }
  const size_t marker = launch_text.find(kUrlPathMarker);
  if (marker == std::string::npos) {
    TAVRI_LOG("cannot find urlpath=, url:%s", launch_text.c_str());
    return false;
  }
  std::string encoded = launch_text.substr(marker + sizeof(kUrlPathMarker) - 1);
  if (encoded.ends_with("/"))
    encoded.pop_back();
  if (HasBrokenEscape(encoded)) {
    TAVRI_LOG("urlpath has a broken escape, refused");
    return false;
  }
  std::string url =
      CefURIDecode(
          encoded, true,
          static_cast<cef_uri_unescape_rule_t>(
              UU_PATH_SEPARATORS | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS))
          .ToString();
  // Every launch link, whether it starts the client, comes from a later
  // start or from the desktop, passes here. It comes from any web page:
  // only a web page may be its target, never script (javascript:, data:)
  // or a local file that would show in the main window.
  const std::string named = NamedScheme(url);
  std::string target = NormalizeUrl(url);
  std::string scheme = WebScheme(target);
  if (scheme.empty() || (!named.empty() && named != scheme)) {
    TAVRI_LOG("target is not a web address, not loaded");
    return false;
  }
  url_ = std::move(url);
  target_ = std::move(target);
  target_scheme_ = std::move(scheme);
  // Credentials belong to the link that carries them: a later link must not
  // hand them to its own host.
  host_.clear();
  token_.clear();
  auth_token_.clear();
  sid_.clear();
  domain_.clear();

  CefURLParts parts;
  if (!CefParseURL(url_, parts)) {
    if (tavri_util::UrlUsesCefAsPopup(url_)) {
      popup_flag_.assign(1, '1');
      TAVRI_LOG("Got usescefaspopup:%s", popup_flag_.c_str());
    }
    LoadUrlOnUIThread();
    TAVRI_LOG("parse url failed");
    return true;
  }
  host_ = parts.host.ToString();
  std::map<std::string, std::string> pairs = ReadQuery(parts.query.ToString());
  if (pairs.empty()) {
    LoadUrlOnUIThread();
    TAVRI_LOG("comlineKeyPair is empty");
    return true;
  }
  TakeCredentials(pairs);
  SetCookie();
  TAVRI_LOG("success");
  return true;
}

void TavriCookieManager::TakeCredentials(
    const std::map<std::string, std::string>& pairs) {
  REQUIRE_UI_THREAD();
  const std::pair<const char*, std::string*> credentials[] = {
      {"token", &token_},
      {"auth_token", &auth_token_},
      {"sid", &sid_},
      {"domain", &domain_},
  };
  for (const auto& [key, member] : credentials) {
    const auto found = pairs.find(key);
    if (found == pairs.end())
      continue;
    std::optional<std::string> decoded = DecodeBase64(found->second);
    if (decoded)
      *member = std::move(*decoded);
  }
  const auto popup = pairs.find("usescefaspopup");
  if (popup != pairs.end()) {
    popup_flag_ = popup->second;
    TAVRI_LOG("Got usescefaspopup:%s", popup_flag_.c_str());
  }
}

void TavriCookieManager::SetCookie() {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  cookie_count_ = 0;
  completed_count_ = 0;
  // A link comes from any web page: its credentials become cookies only
  // for the service's own hosts, or one would plant a session on any site.
  // The target loads all the same.
  const AppSettings* settings = AppSettings::Get();
  const bool for_service = settings->IsServiceHost(host_);
  const bool has_credentials =
      !token_.empty() || !auth_token_.empty() || !sid_.empty();
  if (has_credentials && !for_service) {
    TAVRI_LOG("host %s is not the service's, no credential cookies",
              host_.c_str());
  }
  const bool host_cookies = for_service && has_credentials;
  const bool domain_cookie = for_service && !auth_token_.empty() &&
                             !domain_.empty() &&
                             settings->IsServiceHost(DomainHost(domain_));
  if (for_service && !auth_token_.empty() && !domain_.empty() &&
      !domain_cookie) {
    TAVRI_LOG("domain %s is not the service's, no AUTH_TOKEN", domain_.c_str());
  }
  if (host_cookies && !token_.empty())
    cookie_count_ += 3;
  if (host_cookies && !auth_token_.empty())
    ++cookie_count_;
  if (host_cookies && !sid_.empty())
    ++cookie_count_;
  if (domain_cookie)
    ++cookie_count_;

  if (host_cookies && !token_.empty()) {
    for (const char* name : {"PHPSESSID", "JSESSIONID", "KESTRA_YUNYING_ID"})
      SetOneCookie(name, token_, host_, target_);
  }
  if (host_cookies && !auth_token_.empty())
    SetOneCookie("auth_token", auth_token_, host_, target_);
  if (host_cookies && !sid_.empty())
    SetOneCookie("sid", sid_, host_, target_);
  if (domain_cookie)
    SetOneCookie("AUTH_TOKEN", auth_token_, domain_, "https://" + domain_);

  TAVRI_LOG("cookie_nb:%d, need_load_url:%d", cookie_count_, need_load_url_);
  if (cookie_count_ == 0 && need_load_url_)
    LoadUrlOnUIThread();
}

void TavriCookieManager::SetOneCookie(const std::string& name,
                                      const std::string& value,
                                      const std::string& domain,
                                      const std::string& url) {
  REQUIRE_UI_THREAD();
  // Over https they go out over https only.
  if (SetCefCookie(name, value, domain, url, this, target_scheme_ == "https"))
    return;
  // The store refused it and will not call back: count it as done, later,
  // so that the target still loads after the other cookies.
  CefPostTask(TID_UI,
              base::BindOnce(&TavriCookieManager::OnComplete, this, false));
}

void TavriCookieManager::OnComplete(bool success) {
  REQUIRE_UI_THREAD();
  ++completed_count_;
  if (completed_count_ != cookie_count_)
    return;
  TAVRI_LOG("SetCookie finished, success:%d", success);
  LoadUrlOnUIThread();
}

CefRefPtr<CefFrame> TavriCookieManager::GetMainFrameOnUI() {
  REQUIRE_UI_THREAD();
  if (!browser_view_) {
    TAVRI_LOG("_browser_view is null");
    return nullptr;
  }
  CefRefPtr<CefBrowser> browser = browser_view_->GetBrowser();
  if (!browser) {
    TAVRI_LOG("browser is null");
    return nullptr;
  }
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  if (!frame) {
    TAVRI_LOG("frame is null");
    return nullptr;
  }
  return frame;
}

void TavriCookieManager::LoadUrlOnUIThread() {
  // The flag is UI state too: read it only once there.
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI,
                base::BindOnce(&TavriCookieManager::LoadUrlOnUIThread, this));
    return;
  }
  TAVRI_LOG("need_load_url:%d", need_load_url_);
  if (!need_load_url_)
    return;
  CefRefPtr<CefFrame> frame = GetMainFrameOnUI();
  if (!frame) {
    // Without a view there is nothing to retry against: SetBrowserView
    // loads the target once the window exists.
    if (!browser_view_)
      return;
    TAVRI_LOG("main frame not ready, post a delayed(1s) task");
    CefPostDelayedTask(
        TID_UI, base::BindOnce(&TavriCookieManager::LoadUrlOnUIThread, this),
        kMainFrameRetryDelayMs);
    return;
  }
  LoadIntoFrame(frame, target_);
  CefRefPtr<CefWindow> window = browser_view_->GetWindow();
  if (window)
    window->BringToTop();
  need_load_url_ = false;
}

void TavriCookieManager::LoadIntoFrame(CefRefPtr<CefFrame> frame,
                                       const std::string& target) {
  REQUIRE_UI_THREAD();
  if (tavri_util::UrlUsesCefAsPopup(target)) {
    frame->ExecuteJavaScript(WindowOpenScript(target), "about:blank", 0);
    return;
  }
  // The engine takes no address without a scheme, so the normal form is
  // loaded; for an address that has one it is the address itself.
  frame->LoadURL(target);
}

}  // namespace client::browser::tavri
