#include "windows/root_window_manager_impl.h"

#include <utility>
#include <vector>

#include "context/main_context.h"
#include "context/main_message_loop.h"
#include "diagnostics/file_logger.h"
#include "handler/default_client_handler.h"
#include "include/base/cef_bind.h"
#include "include/base/cef_logging.h"
#include "include/base/thread_checks.h"
#include "include/cef_command_line.h"
#include "include/cef_task.h"
#include "util/tavri_util.h"

namespace client {
namespace {

constexpr char kConfirmTitle[] = "Solvenda";
constexpr char kConfirmMessage[] =
    "关闭此窗口将退出客户端，所有教室同步关闭，确定退出吗？";

// The main message loop runs on the UI thread, so "main thread" and TID_UI
// are the same here.
bool OnMainThread() {
  return CefCurrentlyOn(TID_UI);
}

}  // namespace

RootWindowManagerImpl::RootWindowManagerImpl(
    bool terminate_when_all_windows_closed,
    ActiveWindowHandleCallback on_active_window_handle)
    : terminate_when_all_windows_closed_(terminate_when_all_windows_closed),
      on_active_window_handle_(std::move(on_active_window_handle)) {
  REQUIRE_UI_THREAD();
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  request_context_per_browser_ =
      command_line->HasSwitch("request-context-per-browser");
  request_context_shared_cache_ =
      command_line->HasSwitch("request-context-shared-cache");
}

RootWindowManagerImpl::~RootWindowManagerImpl() {
  REQUIRE_UI_THREAD();
}

CefRefPtr<RootWindow> RootWindowManagerImpl::CreateRootWindow(
    std::unique_ptr<RootWindowConfig> config) {
  REQUIRE_UI_THREAD();
  CefBrowserSettings settings;
  MainContext::Get()->PopulateBrowserSettings(&settings);
  SanityCheckWindowConfig(false, config->use_views, config->use_alloy_style,
                          config->with_osr);
  CefRefPtr<RootWindow> root_window =
      RootWindow::Create(config->use_views, config->use_alloy_style);
  if (!root_window) {
    LOG(ERROR) << "No root window without the views framework.";
    return nullptr;
  }
  root_window->Init(weak_factory_.GetWeakPtr(), std::move(config), settings);
  OnRootWindowCreated(root_window);
  return root_window;
}

CefRefPtr<RootWindow> RootWindowManagerImpl::CreateRootWindowAsPopup(
    bool use_views,
    bool use_alloy_style,
    bool with_controls,
    bool with_osr,
    int opener_browser_id,
    int popup_id,
    bool is_devtools,
    const CefPopupFeatures& popupFeatures,
    CefWindowInfo& windowInfo,
    CefRefPtr<CefClient>& client,
    CefBrowserSettings& settings) {
  REQUIRE_UI_THREAD();
  if (MainContext::Get()->UseDefaultPopup() || (is_devtools && !use_views)) {
    // The engine shows the popup itself with a minimal client.
    if (!DefaultClientHandler::GetForClient(client))
      client = new DefaultClientHandler(use_alloy_style);
    return nullptr;
  }
  CHECK(opener_browser_id > 0);
  if (!is_devtools)
    CHECK(popup_id > 0);
  SanityCheckWindowConfig(is_devtools, use_views, use_alloy_style, with_osr);
  // Views popups need no hidden parent window on this platform, and without
  // Views no root window can be made at all.
  MainContext::Get()->PopulateBrowserSettings(&settings);
  CefRefPtr<RootWindow> root_window =
      RootWindow::Create(use_views, use_alloy_style);
  if (!root_window)
    return nullptr;
  if (!is_devtools)
    root_window->SetPopupId(opener_browser_id, popup_id);
  root_window->InitAsPopup(weak_factory_.GetWeakPtr(), with_controls, with_osr,
                           popupFeatures, windowInfo, client, settings);
  OnRootWindowCreated(root_window);
  return root_window;
}

void RootWindowManagerImpl::AbortOrClosePopup(int opener_browser_id,
                                              int popup_id) {
  if (!OnMainThread()) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowManagerImpl::AbortOrClosePopup,
                               weak_factory_.GetWeakPtr(), opener_browser_id,
                               popup_id));
    return;
  }
  // Closing changes the set, so walk a copy.
  const RootWindowSet windows = root_windows_;
  for (const CefRefPtr<RootWindow>& root_window : windows) {
    if (!root_window->IsPopupIdMatch(opener_browser_id, popup_id))
      continue;
    const bool created = root_window->IsWindowCreated();
    LOG(INFO) << (created ? "Closing" : "Aborting") << " popup "
              << root_window->popup_id() << " of browser " << opener_browser_id;
    if (created)
      root_window->Close(false);
    else
      OnRootWindowDestroyed(root_window.get());
  }
  if (popup_id < 0)
    CloseOtherPopupBrowsers(opener_browser_id);
}

void RootWindowManagerImpl::CloseOtherPopupBrowsers(int opener_browser_id) {
  auto it = other_popups_.find(opener_browser_id);
  if (it == other_popups_.end())
    return;
  const std::set<int> popup_ids = it->second;
  for (int browser_id : popup_ids) {
    CefRefPtr<CefBrowser> browser =
        CefBrowserHost::GetBrowserByIdentifier(browser_id);
    if (!browser)
      continue;
    LOG(INFO) << "Closing popup browser " << browser_id << " of browser "
              << opener_browser_id;
    browser->GetHost()->CloseBrowser(false);
  }
}

CefRefPtr<RootWindow> RootWindowManagerImpl::GetActiveRootWindow() const {
  REQUIRE_UI_THREAD();
  return active_root_window_;
}

void RootWindowManagerImpl::CloseAllWindows(bool force) {
  if (!OnMainThread()) {
    CefPostTask(TID_UI, base::BindOnce(&RootWindowManagerImpl::CloseAllWindows,
                                       weak_factory_.GetWeakPtr(), force));
    return;
  }
  if (root_windows_.empty())
    return;
  if (force) {
    close_confirmed_ = true;
  } else {
    void* parent = nullptr;
    for (const CefRefPtr<RootWindow>& root_window : root_windows_) {
      if (root_window->popup_id() > 0)
        continue;
      parent = root_window->GetWindowHandle();
      break;
    }
    if (!ConfirmCloseWithPopups(parent)) {
      TAVRI_LOG("close cancelled by user");
      return;
    }
  }
  const RootWindowSet windows = root_windows_;
  for (const CefRefPtr<RootWindow>& root_window : windows)
    root_window->Close(force);
}

bool RootWindowManagerImpl::ConfirmCloseWithPopups(void* parent_window) {
  REQUIRE_UI_THREAD();
  if (close_confirmed_ || popup_window_count_ <= 0)
    return true;
  bool expected = false;
  if (!confirmation_showing_.compare_exchange_strong(expected, true)) {
    TAVRI_LOG("close confirmation already on screen");
    return false;
  }
  TAVRI_LOG("popup_window_count:%d, asking for confirmation",
            popup_window_count_.load());
  const bool cancelled = tavri_util::MessageBoxTavri(
      parent_window, kConfirmTitle, kConfirmMessage);
  confirmation_showing_ = false;
  // The default button and an alert that could not be shown both confirm.
  const bool confirmed = !cancelled;
  TAVRI_LOG("close confirmed:%d", confirmed ? 1 : 0);
  if (confirmed)
    close_confirmed_ = true;
  return confirmed;
}

void RootWindowManagerImpl::OtherBrowserCreated(int browser_id,
                                                int opener_browser_id) {
  if (!OnMainThread()) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowManagerImpl::OtherBrowserCreated,
                               weak_factory_.GetWeakPtr(), browser_id,
                               opener_browser_id));
    return;
  }
  ++other_browser_count_;
  if (opener_browser_id > 0)
    other_popups_[opener_browser_id].insert(browser_id);
}

void RootWindowManagerImpl::OtherBrowserClosed(int browser_id,
                                               int opener_browser_id) {
  if (!OnMainThread()) {
    CefPostTask(TID_UI,
                base::BindOnce(&RootWindowManagerImpl::OtherBrowserClosed,
                               weak_factory_.GetWeakPtr(), browser_id,
                               opener_browser_id));
    return;
  }
  DCHECK(other_browser_count_ > 0);
  --other_browser_count_;
  auto it = other_popups_.find(opener_browser_id);
  if (it != other_popups_.end()) {
    it->second.erase(browser_id);
    if (it->second.empty())
      other_popups_.erase(it);
  }
  MaybeCleanup();
}

RequestContext RootWindowManagerImpl::GetRequestContext() {
  REQUIRE_UI_THREAD();
  // One shared context serves every browser on this platform; the
  // per-browser switches have nothing to create.
  return nullptr;
}

void RootWindowManagerImpl::GetRequestContext(RequestContextCallback callback) {
  if (!OnMainThread()) {
    CefPostTask(TID_UI, base::BindOnce(
                            [](base::WeakPtr<RootWindowManagerImpl> manager,
                               RequestContextCallback callback) {
                              if (manager)
                                manager->GetRequestContext(std::move(callback));
                            },
                            weak_factory_.GetWeakPtr(), std::move(callback)));
    return;
  }
  if (!callback)
    return;
  // As when a context finishes initialising: the callback runs later, on
  // the UI thread, never inside the caller.
  CefPostTask(TID_UI, base::BindOnce(
                          [](RequestContextCallback callback) {
                            std::move(callback).Run(nullptr);
                          },
                          std::move(callback)));
}

CefRefPtr<ImageCache> RootWindowManagerImpl::GetImageCache() {
  REQUIRE_UI_THREAD();
  if (!image_cache_)
    image_cache_ = new ImageCache();
  return image_cache_;
}

void RootWindowManagerImpl::OnTest(RootWindow* root_window, int test_id) {
  REQUIRE_UI_THREAD();
}

void RootWindowManagerImpl::OnExit(RootWindow* root_window) {
  REQUIRE_UI_THREAD();
  CloseAllWindows(false);
}

size_t RootWindowManagerImpl::root_window_count() const {
  REQUIRE_UI_THREAD();
  return root_windows_.size();
}

base::WeakPtr<RootWindowManager> RootWindowManagerImpl::AsWeakPtr() {
  return weak_factory_.GetWeakPtr();
}

void RootWindowManagerImpl::OnRootWindowCreated(
    CefRefPtr<RootWindow> root_window) {
  REQUIRE_UI_THREAD();
  root_windows_.insert(root_window);
  if (root_window->popup_id() > 0)
    ++popup_window_count_;
  if (root_windows_.size() == 1)
    OnRootWindowActivated(root_window.get());
}

void RootWindowManagerImpl::OnRootWindowDestroyed(RootWindow* root_window) {
  REQUIRE_UI_THREAD();
  if (active_root_window_.get() == root_window)
    SetActiveRootWindow(nullptr);
  auto it = root_windows_.find(root_window);
  if (it == root_windows_.end())
    return;
  // Hold the window until the bookkeeping is done.
  const CefRefPtr<RootWindow> keep(root_window);
  root_windows_.erase(it);
  if (root_window->popup_id() > 0)
    --popup_window_count_;
  MaybeCleanup();
}

void RootWindowManagerImpl::OnRootWindowActivated(RootWindow* root_window) {
  REQUIRE_UI_THREAD();
  if (active_root_window_.get() == root_window)
    return;
  SetActiveRootWindow(root_window);
}

void RootWindowManagerImpl::OnRootWindowHandleChanged(RootWindow* root_window) {
  REQUIRE_UI_THREAD();
  if (active_root_window_.get() == root_window)
    ReportActiveWindowHandle();
}

void RootWindowManagerImpl::SetActiveRootWindow(
    CefRefPtr<RootWindow> root_window) {
  active_root_window_ = std::move(root_window);
  ReportActiveWindowHandle();
}

void RootWindowManagerImpl::ReportActiveWindowHandle() {
  if (!on_active_window_handle_)
    return;
  on_active_window_handle_.Run(
      active_root_window_ != nullptr,
      active_root_window_ ? active_root_window_->GetWindowHandle() : nullptr);
}

void RootWindowManagerImpl::MaybeCleanup() {
  if (!terminate_when_all_windows_closed_)
    return;
  if (!root_windows_.empty() || other_browser_count_ > 0)
    return;
  CefPostTask(TID_UI, base::BindOnce(&RootWindowManagerImpl::CleanupOnUIThread,
                                     weak_factory_.GetWeakPtr()));
}

void RootWindowManagerImpl::CleanupOnUIThread() {
  image_cache_ = nullptr;
  if (MainMessageLoop* loop = MainMessageLoop::Get())
    loop->Quit();
}

void RootWindowManagerImpl::SanityCheckWindowConfig(bool is_devtools,
                                                    bool use_views,
                                                    bool& use_alloy_style,
                                                    bool& with_osr) const {
  CHECK(!(is_devtools && !use_views));
  if (is_devtools && use_alloy_style) {
    LOG(WARNING) << "Alloy style is not supported with Chrome runtime "
                    "DevTools; using Chrome style.";
    use_alloy_style = false;
  }
  if (!use_alloy_style && with_osr) {
    LOG(WARNING) << "Windowless rendering is not supported with Chrome "
                    "style; using windowed rendering.";
    with_osr = false;
  }
  if (use_views && with_osr) {
    LOG(WARNING) << "Windowless rendering is not supported with Views; "
                    "using windowed rendering.";
    with_osr = false;
  }
}

}  // namespace client
