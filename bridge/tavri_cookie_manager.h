// Turns a launch link ("...urlpath=<percent-encoded target URL>") into
// cookies of the engine's global store and then loads the target page in the
// main window: directly in its main frame, or through window.open when the
// target asks for a popup ("usescefaspopup=1").
//
// Threading: every operation runs on the UI thread (the main thread), except
// LoadUrlOnUIThread, which moves itself there. Cookie completions arrive on
// the UI thread. The members are touched on that thread only.
#ifndef BRIDGE_TAVRI_COOKIE_MANAGER_H_
#define BRIDGE_TAVRI_COOKIE_MANAGER_H_

#include <cstddef>
#include <map>
#include <string>

#include "include/cef_command_line.h"
#include "include/cef_cookie.h"
#include "include/cef_frame.h"
#include "include/views/cef_browser_view.h"

namespace client::browser::tavri {

class TavriCookieManager : public CefSetCookieCallback {
 public:
  // Longer launch text is refused unread: a real link is a few hundred
  // bytes, and the text comes from any web page.
  static constexpr size_t kMaxLaunchTextLength = 8 * 1024;

  TavriCookieManager();
  TavriCookieManager(const TavriCookieManager&) = delete;
  TavriCookieManager& operator=(const TavriCookieManager&) = delete;

  // Offers each argument (program included), in order, to ParseURL until one
  // is taken.
  void ParseCommandline(CefRefPtr<CefCommandLine> command_line);
  // The target to start with: empty when it opens as a popup, else the
  // target's web address (the url, with "https://" when it named no
  // scheme).
  std::string GetUrl();
  // A launch link while running: its target is loaded once its cookies are
  // set. False, changing nothing, when ParseURL does not take the text.
  bool LoadUrl(const std::string& launch_url);
  // The main window's browser view; the first one given is kept. A target
  // that arrived before the view is loaded now.
  void SetBrowserView(CefRefPtr<CefBrowserView> browser_view);
  // The main window's first address is set: a popup target opens now.
  void LoadPopupUrl();

  // Reads the target URL and the credentials of |launch_text| and sets their
  // cookies. False, changing nothing, when the text holds no "urlpath=", is
  // longer than kMaxLaunchTextLength, has a '%' that starts no escape, or
  // names a target that is no web address (http or https, also once
  // "https://" is put before a target without a scheme): every way a link
  // comes in passes here. True otherwise, also when the target is not a
  // URL that can be split into its parts.
  bool ParseURL(const std::string& launch_text);
  // Sets the cookies of the credentials read last, for the target's host
  // and for "domain" only when they are the service's hosts (the service
  // origins of AppSettings); Secure when the target is https.
  void SetCookie();

  // CefSetCookieCallback:
  void OnComplete(bool success) override;

  CefRefPtr<CefFrame> GetMainFrameOnUI();
  void LoadUrlOnUIThread();

  // What the last launch link gave, for checks.
  const std::string& url() const { return url_; }
  const std::string& host() const { return host_; }
  const std::string& token() const { return token_; }
  const std::string& auth_token() const { return auth_token_; }
  const std::string& sid() const { return sid_; }
  const std::string& domain() const { return domain_; }
  const std::string& popup_flag() const { return popup_flag_; }
  int cookie_count() const { return cookie_count_; }
  bool need_load_url() const { return need_load_url_; }

 private:
  ~TavriCookieManager() override;

  // Stores the credentials and the popup flag of the link's key pairs.
  void TakeCredentials(const std::map<std::string, std::string>& pairs);
  // Sets one cookie; a cookie the store refuses counts as completed.
  void SetOneCookie(const std::string& name,
                    const std::string& value,
                    const std::string& domain,
                    const std::string& url);
  // Loads |target| (or opens it through window.open) in |frame|.
  void LoadIntoFrame(CefRefPtr<CefFrame> frame, const std::string& target);

  std::string url_;
  // The web address that is loaded for url_, and its scheme.
  std::string target_;
  std::string target_scheme_;
  std::string host_;
  std::string token_;
  std::string auth_token_;
  std::string sid_;
  std::string domain_;
  std::string popup_flag_;
  int cookie_count_ = 0;
  int completed_count_ = 0;
  bool need_load_url_ = false;
  CefRefPtr<CefBrowserView> browser_view_;

  IMPLEMENT_REFCOUNTING(TavriCookieManager);
};

// Sets one persistent cookie (path "/", expiring 2300-04-11 00:00:00 UTC,
// readable by the page's script, Secure when |secure|) for |url| in the
// global store and flushes the store. False when the store is not there or
// refuses the cookie at once; |callback| is then not called.
bool SetCefCookie(const std::string& name,
                  const std::string& value,
                  const std::string& domain,
                  const std::string& url,
                  CefRefPtr<CefSetCookieCallback> callback,
                  bool secure);

}  // namespace client::browser::tavri

#endif  // BRIDGE_TAVRI_COOKIE_MANAGER_H_
