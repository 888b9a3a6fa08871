// The cookie manager against the real engine: a launch link's credentials
// land in the cookie store and go out with the target's request to the fake
// service on 127.0.0.1; the target loads into a browser view in a window,
// directly or through window.open; a link that came before the window is
// loaded once the view is known; what is not a web page is never loaded;
// a target on another host loads without any of the link's cookies.
#include "bridge/tavri_cookie_manager.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "include/cef_command_line.h"
#include "include/cef_cookie.h"
#include "include/cef_parser.h"
#include "include/cef_time.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/cookie_listing.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/recording_window_delegate.h"
#include "tests/support/scoped_settings.h"
#include "tests/support/test_client.h"
#include "util/app_settings.h"

namespace {

using client::browser::tavri::TavriCookieManager;
using test_support::CookieHeader;
using test_support::FakeHttpServer;
using test_support::Html;
using test_support::RecordedRequest;
using test_support::RecordingWindowDelegate;
using test_support::RunUntil;
using test_support::TestClient;

std::string B64(const std::string& text) {
  return CefBase64Encode(text.data(), text.size()).ToString();
}

std::string Link(const std::string& target) {
  return "solvenda://open?urlpath=" + CefURIEncode(target, false).ToString() +
         "/";
}

// Hears of popups of the main view; leaves their placing to the platform,
// which gives each a window of its own.
class MainViewDelegate : public CefBrowserViewDelegate {
 public:
  MainViewDelegate() = default;
  MainViewDelegate(const MainViewDelegate&) = delete;
  MainViewDelegate& operator=(const MainViewDelegate&) = delete;

  std::vector<CefRefPtr<CefBrowserView>> popups;

  bool OnPopupBrowserViewCreated(CefRefPtr<CefBrowserView> browser_view,
                                 CefRefPtr<CefBrowserView> popup_browser_view,
                                 bool is_devtools) override {
    popups.push_back(popup_browser_view);
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(MainViewDelegate);
};

// "a=1; b=2" as its names and values.
std::vector<std::pair<std::string, std::string>> CookiePairs(
    const std::string& header) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find("; ", start);
    if (end == std::string::npos)
      end = header.size();
    const std::string pair = header.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (equals != std::string::npos)
      pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    start = end + 2;
  }
  return pairs;
}

class TavriCookieManagerLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::EnsureBrowserLayer())
      GTEST_SKIP() << "the browser layer cannot start here (no display)";
    server_.Route("/start", Html("<title>start</title><p>start</p>"));
    server_.Route("/class", Html("<title>class</title><p>class</p>"));
    // The fake server is the service; "localhost" reaches it as another
    // host.
    settings_ = std::make_unique<test_support::ScopedSettings>(
        client::AppSettings::kServiceOrigins, "https://" + server_.host());
    ASSERT_TRUE(settings_->loaded());
    manager_ = new TavriCookieManager();
  }

  void TearDown() override {
    std::vector<CefRefPtr<CefBrowser>> browsers;
    for (const CefRefPtr<CefBrowserView>& popup : view_delegate_->popups) {
      if (popup->GetBrowser())
        browsers.push_back(popup->GetBrowser());
    }
    if (view_ && view_->GetBrowser())
      browsers.push_back(view_->GetBrowser());
    for (const CefRefPtr<CefBrowser>& browser : browsers)
      browser->GetHost()->CloseBrowser(true);
    const int expected_closes = static_cast<int>(browsers.size());
    RunUntil(
        [&] { return client_->Count("OnBeforeClose") >= expected_closes; });
  }

  // The main window: a browser view on /start in a window of its own.
  void OpenMainWindow() {
    view_ = CefBrowserView::CreateBrowserView(client_, server_.url("/start"),
                                              CefBrowserSettings(), nullptr,
                                              nullptr, view_delegate_);
    ASSERT_TRUE(view_);
    window_ = CefWindow::CreateTopLevelWindow(window_delegate_);
    ASSERT_TRUE(window_);
    window_->AddChildView(view_);
    window_->Show();
  }

  bool MainFrameShows(const std::string& path) {
    return RunUntil([&] {
      CefRefPtr<CefBrowser> browser = view_->GetBrowser();
      return browser && !browser->IsLoading() &&
             browser->GetMainFrame()->GetURL().ToString() == server_.url(path);
    });
  }

  // The first request for |path|, waiting for it.
  std::optional<RecordedRequest> RequestFor(const std::string& path) {
    std::optional<RecordedRequest> found;
    RunUntil([&] {
      for (const RecordedRequest& request : server_.requests()) {
        if (request.path == path) {
          found = request;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  bool WasRequested(const std::string& path) {
    for (const RecordedRequest& request : server_.requests()) {
      if (request.path == path)
        return true;
    }
    return false;
  }

  std::vector<CefCookie> StoredCookies() {
    return test_support::ListUrlCookies(
        CefCookieManager::GetGlobalManager(nullptr), server_.url("/"), true);
  }

  // Waits until the store holds |count| cookies for the server.
  bool StoreHolds(size_t count) {
    return RunUntil([&] { return StoredCookies().size() == count; });
  }

  FakeHttpServer server_;
  std::unique_ptr<test_support::ScopedSettings> settings_;
  CefRefPtr<TestClient> client_ = new TestClient();
  CefRefPtr<MainViewDelegate> view_delegate_ = new MainViewDelegate();
  CefRefPtr<RecordingWindowDelegate> window_delegate_ =
      new RecordingWindowDelegate();
  CefRefPtr<CefBrowserView> view_;
  CefRefPtr<CefWindow> window_;
  CefRefPtr<TavriCookieManager> manager_;
};

TEST_F(TavriCookieManagerLoadTest, CookiesAreStoredAndSentWithTheTarget) {
  OpenMainWindow();
  ASSERT_TRUE(MainFrameShows("/start"));
  manager_->SetBrowserView(view_);

  // The credential domain is the service's host, so AUTH_TOKEN reaches the
  // same fake server ("https://127.0.0.1" names the host, not a port).
  const std::string target =
      server_.url("/class") + "?token=" + B64("tok-value") +
      "&auth_token=" + B64("auth-value") + ";sid=" + B64("sid-value") +
      "&domain=" + B64("127.0.0.1");
  ASSERT_TRUE(manager_->LoadUrl(Link(target)));
  EXPECT_EQ(manager_->cookie_count(), 6);

  std::optional<RecordedRequest> request = RequestFor("/class");
  ASSERT_TRUE(request);
  const auto sent = CookiePairs(CookieHeader(*request));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"PHPSESSID", "tok-value"},
      {"JSESSIONID", "tok-value"},
      {"KESTRA_YUNYING_ID", "tok-value"},
      {"auth_token", "auth-value"},
      {"sid", "sid-value"},
      {"AUTH_TOKEN", "auth-value"},
  };
  for (const auto& cookie : expected) {
    EXPECT_NE(std::find(sent.begin(), sent.end(), cookie), sent.end())
        << cookie.first << " in \"" << CookieHeader(*request) << "\"";
  }
  ASSERT_TRUE(RunUntil([&] {
    return view_->GetBrowser()->GetMainFrame()->GetURL().ToString() == target;
  }));
  EXPECT_FALSE(manager_->need_load_url());

  // Stored as the link's host, path "/", readable by the page, not Secure
  // for an http target, persistent: the link asks for 2300-04-11, and the
  // store keeps it until the latest date it can hold.
  const std::vector<CefCookie> stored = StoredCookies();
  EXPECT_EQ(stored.size(), expected.size());
  for (const CefCookie& cookie : stored) {
    SCOPED_TRACE(cookie.name.ToString());
    EXPECT_EQ(cookie.domain.ToString(), "127.0.0.1");
    EXPECT_EQ(cookie.path.ToString(), "/");
    EXPECT_FALSE(cookie.secure);
    EXPECT_FALSE(cookie.httponly);
    ASSERT_TRUE(cookie.has_expires);
    cef_time_t expiry = {};
    ASSERT_TRUE(
        cef_time_from_timet(cef_basetime_to_timet(cookie.expires), &expiry));
    EXPECT_EQ(expiry.year, 2038);
    EXPECT_EQ(expiry.month, 1);
    EXPECT_EQ(expiry.day_of_month, 19);
  }
}

TEST_F(TavriCookieManagerLoadTest, LinkBeforeTheWindowLoadsWhenTheViewIsSet) {
  const std::string target = server_.url("/class") + "?sid=" + B64("early");
  ASSERT_TRUE(manager_->LoadUrl(Link(target)));
  // The cookie is set at once; the load waits for the window.
  ASSERT_TRUE(StoreHolds(1));
  EXPECT_TRUE(manager_->need_load_url());

  OpenMainWindow();
  ASSERT_TRUE(MainFrameShows("/start"));
  EXPECT_FALSE(WasRequested("/class"));
  manager_->SetBrowserView(view_);
  std::optional<RecordedRequest> request = RequestFor("/class");
  ASSERT_TRUE(request);
  EXPECT_EQ(CookieHeader(*request), "sid=early");
  EXPECT_TRUE(RunUntil([&] {
    return view_->GetBrowser()->GetMainFrame()->GetURL().ToString() == target;
  }));
  EXPECT_FALSE(manager_->need_load_url());
}

TEST_F(TavriCookieManagerLoadTest, PopupLinkAtStartOpensThroughWindowOpen) {
  server_.Route("/live", Html("<title>live</title><p>live</p>"));
  const std::string target =
      server_.url("/live") + "?usescefaspopup=1&token=" + B64("popup-token");
  const std::string link = Link(target);
  const char* argv[] = {"solvenda", "--IsTest", link.c_str()};
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  command_line->InitFromArgv(3, argv);
  manager_->ParseCommandline(command_line);
  // The window opens its own start page; the target waits for it.
  EXPECT_EQ(manager_->GetUrl(), "");
  ASSERT_TRUE(StoreHolds(3));

  OpenMainWindow();
  manager_->SetBrowserView(view_);
  ASSERT_TRUE(MainFrameShows("/start"));
  EXPECT_FALSE(WasRequested("/live"));
  manager_->LoadPopupUrl();

  ASSERT_TRUE(RunUntil([&] { return !view_delegate_->popups.empty(); }));
  std::optional<RecordedRequest> request = RequestFor("/live");
  ASSERT_TRUE(request);
  EXPECT_NE(CookieHeader(*request).find("PHPSESSID=popup-token"),
            std::string::npos)
      << CookieHeader(*request);
  CefRefPtr<CefBrowser> popup = view_delegate_->popups[0]->GetBrowser();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->IsPopup());
  EXPECT_TRUE(RunUntil(
      [&] { return popup->GetMainFrame()->GetURL().ToString() == target; }));
  // The main window keeps its page.
  EXPECT_EQ(view_->GetBrowser()->GetMainFrame()->GetURL().ToString(),
            server_.url("/start"));
  EXPECT_FALSE(manager_->need_load_url());
}

TEST_F(TavriCookieManagerLoadTest, PopupMarkerInAnyCaseWhileRunning) {
  server_.Route("/live", Html("<title>live</title><p>live</p>"));
  OpenMainWindow();
  ASSERT_TRUE(MainFrameShows("/start"));
  manager_->SetBrowserView(view_);
  // No credentials: nothing to wait for, the popup opens at once.
  const std::string target = server_.url("/live") + "?USESCEFASPOPUP=1";
  ASSERT_TRUE(manager_->LoadUrl(Link(target)));
  ASSERT_TRUE(RunUntil([&] { return !view_delegate_->popups.empty(); }));
  EXPECT_TRUE(RequestFor("/live"));
  EXPECT_EQ(view_->GetBrowser()->GetMainFrame()->GetURL().ToString(),
            server_.url("/start"));
}

// A link comes from any web page and may name any host: the target loads,
// but the credentials become cookies only for the service, neither for the
// target's host nor for a "domain" outside the service.
TEST_F(TavriCookieManagerLoadTest, OtherHostsGetNoneOfTheLinksCookies) {
  OpenMainWindow();
  ASSERT_TRUE(MainFrameShows("/start"));
  manager_->SetBrowserView(view_);
  const std::string credentials =
      "token=" + B64("planted") + "&auth_token=" + B64("planted") +
      "&sid=" + B64("planted") + "&domain=" + B64("localhost");
  const std::string elsewhere =
      "http://localhost:" + std::to_string(server_.port()) + "/class?" +
      credentials;
  ASSERT_TRUE(manager_->LoadUrl(Link(elsewhere)));
  EXPECT_EQ(manager_->cookie_count(), 0);
  std::optional<RecordedRequest> request = RequestFor("/class");
  ASSERT_TRUE(request);
  EXPECT_EQ(CookieHeader(*request), "");
  EXPECT_TRUE(RunUntil([&] {
    return view_->GetBrowser()->GetMainFrame()->GetURL().ToString() ==
           elsewhere;
  }));

  // On the service's host: its own cookies, but no AUTH_TOKEN for the
  // other host it names.
  const std::string service = server_.url("/start") + "?" + credentials;
  ASSERT_TRUE(manager_->LoadUrl(Link(service)));
  EXPECT_EQ(manager_->cookie_count(), 5);
  ASSERT_TRUE(RunUntil([&] {
    return view_->GetBrowser()->GetMainFrame()->GetURL().ToString() == service;
  }));
  EXPECT_TRUE(test_support::ListUrlCookies(
                  CefCookieManager::GetGlobalManager(nullptr),
                  "http://localhost:" + std::to_string(server_.port()) + "/",
                  true)
                  .empty());
  std::vector<std::string> names;
  for (const CefCookie& cookie : StoredCookies())
    names.push_back(cookie.name.ToString());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"JSESSIONID", "KESTRA_YUNYING_ID",
                                      "PHPSESSID", "auth_token", "sid"}));
}

// Cookies of an https target go out over https only; the page still reads
// them.
TEST_F(TavriCookieManagerLoadTest, HttpsTargetsGetSecureCookies) {
  // The target is not loaded: at start the window loads it itself.
  const std::string target =
      "https://" + server_.host() + "/class?sid=" + B64("secure-sid") +
      "&auth_token=" + B64("secure-auth") + "&domain=" + B64("127.0.0.1");
  ASSERT_TRUE(manager_->ParseURL(Link(target)));
  ASSERT_EQ(manager_->cookie_count(), 3);
  std::vector<CefCookie> stored;
  ASSERT_TRUE(RunUntil([&] {
    stored = test_support::ListUrlCookies(
        CefCookieManager::GetGlobalManager(nullptr),
        "https://" + server_.host() + "/", true);
    return stored.size() == 3;
  }));
  for (const CefCookie& cookie : stored) {
    SCOPED_TRACE(cookie.name.ToString());
    EXPECT_TRUE(cookie.secure);
    EXPECT_FALSE(cookie.httponly);
  }
  EXPECT_TRUE(StoredCookies().empty()) << "sent over plain http";
}

// A link comes from any web page: its text must not become script in the
// main window, neither as a javascript: target nor by closing the quoted
// address of window.open.
TEST_F(TavriCookieManagerLoadTest, LinkTextNeverRunsAsScript) {
  server_.Route("/live", Html("<title>live</title><p>live</p>"));
  OpenMainWindow();
  ASSERT_TRUE(MainFrameShows("/start"));
  manager_->SetBrowserView(view_);

  EXPECT_FALSE(manager_->LoadUrl(
      "solvenda://open?urlpath=javascript:document.title='pwned'"));
  EXPECT_FALSE(manager_->need_load_url());
  // This one reads as a web address once "https://" is put in front, so
  // that form is what loads (and fails: there is no such host), never the
  // link's own text.
  EXPECT_TRUE(manager_->LoadUrl(
      "solvenda://open?urlpath=javascript:1/document.title='pwned'"));
  EXPECT_FALSE(manager_->need_load_url());
  ASSERT_TRUE(manager_->LoadUrl(Link(server_.url("/start?again"))));
  ASSERT_TRUE(MainFrameShows("/start?again"));

  const std::string quoted =
      server_.url("/live") + "?usescefaspopup=1&x=');document.title='pwned';('";
  ASSERT_TRUE(manager_->LoadUrl(Link(quoted)));
  ASSERT_TRUE(RunUntil([&] { return !view_delegate_->popups.empty(); }));
  ASSERT_TRUE(RequestFor("/live"));

  // A last, ordinary load: once it is done, anything the links above could
  // have run in the main frame has run.
  ASSERT_TRUE(manager_->LoadUrl(Link(server_.url("/class"))));
  ASSERT_TRUE(MainFrameShows("/class"));
  for (const std::string& title : client_->titles)
    EXPECT_NE(title, "pwned");
}

}  // namespace
