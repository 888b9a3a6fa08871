// ViewsWindow: what close requests do, the title bar buttons, the layouts
// that follow the page's address, the class name in the title bar and the
// page shown when the first page never arrives.
#include <string>
#include <vector>

#include "bridge/client_pages.h"
#include "bridge/tavri_cookie_manager.h"
#include "context/main_context.h"
#include "diagnostics/file_logger.h"
#include "handler/load_error_page.h"
#include "handler/root_window_manager.h"
#include "include/base/thread_checks.h"
#include "util/eye_care.h"
#include "util/html_escape.h"
#include "windows/views_window.h"
#include "windows/zoom_window.h"

namespace client {
namespace {

constexpr CefSize kLoginSize(312, 452);
constexpr char kLoadingUrl[] = "http://tests/loading";
constexpr char kDeviceProbeUrl[] = "http://tests/DeviceProbe";

// Both pushes follow the page's onCefCallback form; the page leaves the
// class and then closes the window through the bridge.
constexpr char kShutdownScript[] =
    "onCefCallback({\"funcName\":\"Shutdown\",\"params\":{\"code\":0}}\n)";
constexpr char kLeaveClassScript[] =
    "onCefCallback({\"funcName\":\"LeaveClass\",\"params\":{\"code\":0}}\n)";

// Set once a window has been zoomed for a page outside the login layout;
// shared by all windows.
bool brower_window_maximied = false;

bool SecurityLocked() {
  return MainContext::Get()->GetSecurityLock();
}

// The user is asked only while popup windows are open.
bool ConfirmClose(CefRefPtr<CefBrowserHost> host) {
  RootWindowManager* manager = MainContext::Get()->GetRootWindowManager();
  return !manager || manager->ConfirmCloseWithPopups(host->GetWindowHandle());
}

bool IsLoginUrl(const std::string& url) {
  return url.find("teacherLogin") != std::string::npos ||
         url.find("studentLogin") != std::string::npos;
}

std::string FirstLoadTimeoutPage(const std::string& main_url) {
  // The start URL may come from a launch link: escaped so that it cannot
  // leave the link it stands in.
  const std::string url = tavri_util::HtmlEscape(main_url);
  std::string page(ErrorPageHead());
  page += url;
  page += "\">";
  page += url;
  page += "</a><br/>错误码: unknown";
  page += "</body></html>";
  return page;
}

void LogFrames(CefRefPtr<CefBrowser> browser) {
  TAVRI_LOG("frame count:%u", static_cast<unsigned>(browser->GetFrameCount()));
  CefRefPtr<CefFrame> main_frame = browser->GetMainFrame();
  if (main_frame) {
    TAVRI_LOG("main frame name:%s, id:%s",
              main_frame->GetName().ToString().c_str(),
              main_frame->GetIdentifier().ToString().c_str());
  }
  std::vector<CefString> names;
  browser->GetFrameNames(names);
  for (const CefString& name : names)
    TAVRI_LOG("frame name:%s", name.ToString().c_str());
  CefBrowser::IdentifierList identifiers;
  browser->GetFrameIdentifiers(identifiers);
  for (const CefString& identifier : identifiers)
    TAVRI_LOG("frame id:%s", identifier.ToString().c_str());
}

}  // namespace

void ViewsWindow::Close(bool force) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  if (!window_) {
    TAVRI_LOG("window_ is null");
    return;
  }
  const char* missing = nullptr;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (!browser_view_)
    missing = "browser_view_ is null";
  else if (!browser)
    missing = "brower is null";
  else if (!host)
    missing = "host is null";
  if (missing) {
    TAVRI_LOG("%s", missing);
    tavri_util::CloseEyeCare();
    window_->Close();
    return;
  }
  if (browser->IsPopup() || type_ == WindowType::kDevTools) {
    TAVRI_LOG("brower is popup");
    host->CloseBrowser(true);
    return;
  }
  if (!ConfirmClose(host)) {
    TAVRI_LOG("close cancelled by user");
    return;
  }
  CefString classroom_frame_id;
  const bool in_class = MainContext::Get()->IsInClassRoom(classroom_frame_id);
  if (in_class || MainContext::Get()->DownloadingSM()) {
    CloseDuringClass(browser, classroom_frame_id);
    return;
  }
  TAVRI_LOG("TryCloseBrowser");
  hide_on_close_ = false;
  tavri_util::CloseEyeCare();
  host->TryCloseBrowser();
}

void ViewsWindow::CloseDuringClass(CefRefPtr<CefBrowser> browser,
                                   const CefString& classroom_frame_id) {
  REQUIRE_UI_THREAD();
  LogFrames(browser);
  CefRefPtr<CefFrame> frame = browser->GetFrameByIdentifier(classroom_frame_id);
  if (!frame) {
    // The classroom is gone: nothing to leave, close the ordinary way.
    TAVRI_LOG("TryCloseBrowser");
    tavri_util::CloseEyeCare();
    browser->GetHost()->TryCloseBrowser();
    return;
  }
  TAVRI_LOG("callback to fe, Shutdown and LeaveClass");
  frame->ExecuteJavaScript(kShutdownScript, "", 0);
  frame->ExecuteJavaScript(kLeaveClassScript, "", 0);
}

bool ViewsWindow::CanClose(CefRefPtr<CefWindow> window) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser)
    return true;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  const bool may_close_at_once =
      browser->IsPopup() || type_ == WindowType::kDevTools;
  if (!may_close_at_once && !ConfirmClose(host)) {
    TAVRI_LOG("close cancelled by user");
    return false;
  }
  if (hide_on_close_ && !host->IsReadyToBeClosed()) {
    if (window->IsFullscreen()) {
      // Hidden once the window has left full screen.
      hide_after_fullscreen_ = true;
      window->SetFullscreen(false);
    } else {
      window->Hide();
    }
    return false;
  }
  return host->TryCloseBrowser();
}

void ViewsWindow::OnButtonPressed(CefRefPtr<CefButton> button) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (!browser || !window_)
    return;
  switch (button->GetID()) {
    case ID_MIN_BUTTON:
      TAVRI_LOG("ID_MIN_BUTTON");
      if (!SecurityLocked())
        window_->Minimize();
      return;
    case ID_MAX_BUTTON: {
      TAVRI_LOG("ID_MAX_BUTTON");
      if (SecurityLocked())
        return;
      // The maximise button switches full screen; minimising is off while
      // the window is full screen.
      const bool fullscreen = window_->IsFullscreen();
      window_->SetFullscreen(!fullscreen);
      SetMinimizeEnabled(fullscreen);
      return;
    }
    case ID_CLOSE_BUTTON:
      TAVRI_LOG("ID_CLOSE_BUTTON");
      if (SecurityLocked()) {
        TAVRI_LOG("SecurityLock is true, return");
        return;
      }
      Close(false);
      return;
    case ID_BACK_BUTTON:
      browser->GoBack();
      return;
    case ID_FORWARD_BUTTON:
      browser->GoForward();
      return;
    case ID_STOP_BUTTON:
      browser->StopLoad();
      return;
    case ID_RELOAD_BUTTON:
      browser->Reload();
      return;
    default:
      return;
  }
}

void ViewsWindow::SetAddress(const std::string& url) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG_ENTRY();
  if (!window_)
    return;
  CefRefPtr<CefBrowser> browser = GetBrowser();
  if (url == kLoadingUrl) {
    // Not stored: the page it leads back to reports its own address.
    if (browser)
      browser->GetMainFrame()->LoadURL(MainContext::Get()->GetLoadingUrl());
    return;
  }
  address_ = url;
  if (url == kDeviceProbeUrl) {
    tavri_util::ZoomWindow(window_);
    return;
  }
  if (IsLoginUrl(url))
    ApplyLoginLayout();
  else
    ApplyPageLayout(url);
  if (!first_address_pending_)
    return;
  first_address_pending_ = false;
  if (browser && !browser->IsPopup() && cookie_manager_)
    cookie_manager_->LoadPopupUrl();
}

void ViewsWindow::ApplyLoginLayout() {
  REQUIRE_UI_THREAD();
  window_->Restore();
  if (window_->IsFullscreen()) {
    window_->SetFullscreen(false);
    SetMinimizeEnabled(true);
  }
  const CefRect initial = delegate_ ? delegate_->GetInitialBounds() : CefRect();
  const CefSize size =
      initial.IsEmpty() ? kLoginSize : CefSize(initial.width, initial.height);
  if (initial.x != 0 || initial.y != 0) {
    login_bounds_ = CefRect(initial.x, initial.y, size.width, size.height);
  } else {
    const CefRect area = window_->GetDisplay()->GetWorkArea();
    login_bounds_ = CefRect(area.x + (area.width - size.width) / 2,
                            area.y + (area.height - size.height) / 2,
                            size.width, size.height);
  }
  login_bounds_attempts_ = 0;
  PlaceLoginWindow();
  SetTitleBarButtonsVisible(false);
  login_page_shown_ = true;
}

void ViewsWindow::PlaceLoginWindow() {
  REQUIRE_UI_THREAD();
  if (!login_bounds_)
    return;
  const CefRect initial = delegate_ ? delegate_->GetInitialBounds() : CefRect();
  if (initial.x != 0 || initial.y != 0) {
    window_->SetBounds(*login_bounds_);
    return;
  }
  window_->CenterWindow(CefSize(login_bounds_->width, login_bounds_->height));
}

void ViewsWindow::KeepLoginBounds(const CefRect& bounds) {
  REQUIRE_UI_THREAD();
  if (!login_bounds_)
    return;
  // Bounds asked for read back at once, so they count only outside zoom and
  // full screen.
  if (bounds == *login_bounds_ && !window_->IsMaximized() &&
      !window_->IsFullscreen()) {
    login_bounds_.reset();
    return;
  }
  // The window system leaves zoom and full screen in its own time and may
  // then put back the old size: the box is placed again once it has.
  constexpr int kMaxAttempts = 5;
  if (window_->IsFullscreen() || login_bounds_attempts_ >= kMaxAttempts)
    return;
  ++login_bounds_attempts_;
  // Leaving full screen may bring back the zoom it started from.
  if (window_->IsMaximized())
    window_->Restore();
  PlaceLoginWindow();
}

void ViewsWindow::ApplyPageLayout(const std::string& url) {
  REQUIRE_UI_THREAD();
  // The logger masks the credentials an address may carry.
  FileLogger::Instance()->LogLong(4, "url:%s", url.c_str());
  if (!brower_window_maximied || login_page_shown_) {
    brower_window_maximied = true;
    tavri_util::ZoomWindow(window_);
  }
  login_page_shown_ = false;
  SetTitleBarButtonsVisible(true);
}

void ViewsWindow::ShowLeaveClassroomButton(bool show,
                                           const std::string& class_name) {
  REQUIRE_UI_THREAD();
  if (!center_label_)
    return;
  if (!show) {
    center_label_->SetText(version_text_);
    return;
  }
  if (!class_name.empty())
    center_label_->SetText(class_name);
}

void ViewsWindow::FirstLoadTimeout() {
  REQUIRE_UI_THREAD();
  if (!address_.empty() || !browser_view_)
    return;
  CefRefPtr<CefBrowser> browser = browser_view_->GetBrowser();
  if (!browser)
    return;
  const std::string page =
      FirstLoadTimeoutPage(MainContext::Get()->GetMainURL());
  LoadClientPage(browser->GetMainFrame(), GetDataURI(page, "text/html"));
}

}  // namespace client
