// Reaching into the client's windows from window tests: the views window of
// a root window, its title bar views, and popups of a browser.
//
// Threading: the test's main thread (the UI thread).
#ifndef TESTS_WINDOWS_WINDOW_TEST_UTIL_H_
#define TESTS_WINDOWS_WINDOW_TEST_UTIL_H_

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "include/cef_browser.h"
#include "include/views/cef_browser_view.h"
#include "include/views/cef_label_button.h"
#include "include/views/cef_views_testing.h"
#include "include/views/cef_window.h"
#include "tests/support/browser_test_env.h"
#include "tests/support/main_context_env.h"
#include "windows/root_window_views.h"
#include "windows/views_window.h"

namespace test_support {

inline CefRefPtr<client::ViewsWindow> ViewsWindowOf(
    CefRefPtr<client::RootWindow> root_window) {
  if (!root_window)
    return nullptr;
  return static_cast<client::RootWindowViews*>(root_window.get())
      ->views_window();
}

inline CefRefPtr<CefWindow> WindowOf(
    CefRefPtr<client::RootWindow> root_window) {
  CefRefPtr<client::ViewsWindow> views = ViewsWindowOf(root_window);
  return views ? views->window() : nullptr;
}

// A title bar view of the window by its identifier (5 to 9).
inline CefRefPtr<CefLabelButton> TitleBarView(
    CefRefPtr<client::RootWindow> root_window,
    int id) {
  CefRefPtr<CefWindow> window = WindowOf(root_window);
  CefRefPtr<CefView> view = window ? window->GetViewForID(id) : nullptr;
  CefRefPtr<CefButton> button = view ? view->AsButton() : nullptr;
  return button ? button->AsLabelButton() : nullptr;
}

// The live popup browser that |opener| opened, or null.
inline CefRefPtr<CefBrowser> FindPopupOf(CefRefPtr<CefBrowser> opener) {
  // Browser ids are small and handed out in order.
  for (int id = 1; id < opener->GetIdentifier() + 64; ++id) {
    CefRefPtr<CefBrowser> browser = CefBrowserHost::GetBrowserByIdentifier(id);
    if (browser && browser->IsPopup() &&
        browser->GetHost()->GetOpenerIdentifier() == opener->GetIdentifier()) {
      return browser;
    }
  }
  return nullptr;
}

// The window a browser's view is in.
inline CefRefPtr<CefWindow> WindowOfBrowser(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowserView> view = CefBrowserView::GetForBrowser(browser);
  return view ? view->GetWindow() : nullptr;
}

// Waits until the main frame's document has |path| in its address and has
// finished loading.
inline bool WaitForPage(CefRefPtr<CefBrowser> browser,
                        const std::string& path) {
  return WaitForScript(browser, "location.href.indexOf('" + path +
                                    "') >= 0 && document.readyState === "
                                    "'complete'");
}

// Clicks |button| until the window has logged |logged| for the press: a
// click that lands while the window is still being placed may be lost.
inline bool ClickUntilLogged(CefRefPtr<CefLabelButton> button,
                             const std::string& logged) {
  if (!button)
    return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!RunUntil([&] {
          return button->IsDrawn() && !button->GetBounds().IsEmpty();
        })) {
      return false;
    }
    const int before = MainContextEnv::CountInLog(logged);
    if (!CefClickButtonForTesting(button))
      return false;
    if (RunUntil([&] { return MainContextEnv::CountInLog(logged) > before; },
                 5000)) {
      return true;
    }
  }
  return false;
}

// A port on 127.0.0.1 that takes connections and never answers: a start
// page on it never commits.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (fd_ < 0 ||
        bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0)
      close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // 0 when the socket could not be set up.
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace test_support

#endif  // TESTS_WINDOWS_WINDOW_TEST_UTIL_H_
