/*
 * Receives the browser's callbacks on the UI thread and passes them on to a delegate, which the
 * Notify methods call on the main thread. Each Notify method posts itself there when needed and
 * skips the call once DetachDelegate has cleared the pointer. Popups, DevTools windows and new
 * tabs are handed to the RootWindowManager if there is one. A failed load goes through
 * OnLoadError, a network probe and ContinueLoadError, and the per-browser count kept by
 * OnBeforeBrowse tells whether the failed page is still the current one.
 */
#include "handler/client_handler.h"

#include <memory>
#include <utility>

#include "bridge/trusted_origin.h"
#include "context/main_context.h"
#include "context/main_message_loop.h"
#include "context/quit_rendezvous.h"
#include "diagnostics/file_logger.h"
#include "handler/load_error_page.h"
#include "handler/network_probe.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "handler/system_explorer.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_command_line.h"
#include "include/cef_task.h"
#include "util/app_settings.h"
#include "util/url_popup_rule.h"

namespace client {
namespace {

constexpr char kMouseCursorChangeDisabledSwitch[] =
    "mouse-cursor-change-disabled";
constexpr char kOfflineSwitch[] = "offline";
constexpr char kFilterChromeCommandsSwitch[] = "filter-chrome-commands";
constexpr char kFocusedNodeChangedMessage[] =
    "ClientRenderer.FocusedNodeChanged";
constexpr char kSpotifyScheme[] = "spotify:";

// A missing global command line counts as the switch being absent. The constructor stores the
// answers, so a later change to the command line has no effect on an existing handler.
bool HasGlobalSwitch(const char* name) {
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  return command_line && command_line->HasSwitch(name);
}

// The delegate's answer wins over the process-wide setting; with neither a delegate nor a main
// context the result is false. UseAlloyStyleOf follows the same order.
bool UseViewsOf(ClientHandler::Delegate* delegate) {
  if (delegate)
    return delegate->UseViews();
  MainContext* context = MainContext::Get();
  return context && context->UseViewsGlobal();
}

bool UseAlloyStyleOf(ClientHandler::Delegate* delegate) {
  if (delegate)
    return delegate->UseAlloyStyle();
  MainContext* context = MainContext::Get();
  return context && context->UseAlloyStyleGlobal();
}

// The main message loop when the process runs one; the platform's UI
// thread otherwise.
bool OnMainThread() {
  MainMessageLoop* loop = MainMessageLoop::Get();
  return loop ? loop->RunsTasksOnCurrentThread() : CefCurrentlyOn(TID_UI);
}

// Must pick the same target as OnMainThread tests for. If the two disagreed, a Notify method would
// find itself on the wrong thread after each hop and post itself again without end.
void PostToMainThread(base::OnceClosure closure) {
  if (MainMessageLoop* loop = MainMessageLoop::Get()) {
    loop->PostClosure(std::move(closure));
    return;
  }
  CefPostTask(TID_UI, std::move(closure));
}

// Outside a class this returns true for any frame, so each failure is handled; during a class it
// is true only for the frame whose identifier the context reports. |in_class| is set in both cases
// and serves the caller's log.
bool IsClassroomFrameFailure(CefRefPtr<CefFrame> frame, bool& in_class) {
  MainContext* context = MainContext::Get();
  CefString class_frame_id;
  in_class = context && context->IsInClassRoom(class_frame_id);
  return !in_class || frame->GetIdentifier() == class_frame_id;
}

}  // namespace

// The helpers get the |delegate| parameter rather than |delegate_|, so their results do not depend
// on the order in which the members are initialized. EnsureQuitEvent is the counterpart of
// SignalQuit in the destructor.
ClientHandler::ClientHandler(Delegate* delegate,
                             bool is_osr,
                             bool with_controls,
                             const std::string& startup_url)
    : use_views_(UseViewsOf(delegate)),
      use_alloy_style_(UseAlloyStyleOf(delegate)),
      is_osr_(is_osr),
      with_controls_(with_controls),
      startup_url_(startup_url),
      mouse_cursor_change_disabled_(
          HasGlobalSwitch(kMouseCursorChangeDisabledSwitch)),
      offline_(HasGlobalSwitch(kOfflineSwitch)),
      filter_chrome_commands_(HasGlobalSwitch(kFilterChromeCommandsSwitch)),
      delegate_(delegate) {
  REQUIRE_UI_THREAD();
  set_track_as_other_browser(false);
  EnsureQuitEvent();
}

ClientHandler::~ClientHandler() {
  // The process entry waits for this before it shuts the layer down.
  SignalQuit();
}

// Clearing the pointer on the thread where the Notify methods test it means that a notification
// still queued finds null and does nothing. Called from another thread, this returns before the
// pointer is cleared, so the delegate must outlive the posted task.
void ClientHandler::DetachDelegate() {
  if (!OnMainThread()) {
    PostToMainThread(base::BindOnce(&ClientHandler::DetachDelegate, this));
    return;
  }
  delegate_ = nullptr;
}

// Unlike the Notify methods, this moves to the UI thread, which need not be the main thread. The
// bound task holds a reference to the handler and to the browser until it has run.
void ClientHandler::ShowDevTools(CefRefPtr<CefBrowser> browser,
                                 const CefPoint& inspect_element_at) {
  if (!CefCurrentlyOn(TID_UI)) {
    CefPostTask(TID_UI, base::BindOnce(&ClientHandler::ShowDevTools, this,
                                       browser, inspect_element_at));
    return;
  }
  browser->GetHost()->ShowDevTools(CefWindowInfo(), nullptr,
                                   CefBrowserSettings(), inspect_element_at);
}

void ClientHandler::SetOfflineState(CefRefPtr<CefBrowser> browser,
                                    bool offline) {
  REQUIRE_UI_THREAD();
  browser->GetHost()->SetOfflineMode(offline);
}

// Without a delegate the answer is false and |rect| is left as it was.
bool ClientHandler::GetRootWindowScreenRect(CefRefPtr<CefBrowser> browser,
                                            CefRect& rect) {
  REQUIRE_UI_THREAD();
  return delegate_ && delegate_->GetRootWindowScreenRect(rect);
}

// The pattern of all the Notify methods: off the main thread the method posts itself with its
// arguments and returns; on the second run the thread test passes and the delegate is called. A
// caller already on the main thread gets the delegate call before this returns, any other caller
// gets it later. The pointer is tested after the hop because the delegate may have been detached
// in between.
void ClientHandler::NotifyBrowserCreated(CefRefPtr<CefBrowser> browser) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyBrowserCreated, this, browser));
    return;
  }
  if (delegate_)
    delegate_->OnBrowserCreated(browser);
}

void ClientHandler::NotifyBrowserClosing(CefRefPtr<CefBrowser> browser) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyBrowserClosing, this, browser));
    return;
  }
  if (delegate_)
    delegate_->OnBrowserClosing(browser);
}

void ClientHandler::NotifyBrowserClosed(CefRefPtr<CefBrowser> browser) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyBrowserClosed, this, browser));
    return;
  }
  if (delegate_)
    delegate_->OnBrowserClosed(browser);
}

void ClientHandler::NotifyAddress(const CefString& url) {
  if (!OnMainThread()) {
    // BindOnce stores a copy of the string, so the caller's reference need not outlive this call.
    PostToMainThread(base::BindOnce(&ClientHandler::NotifyAddress, this, url));
    return;
  }
  if (delegate_)
    delegate_->OnSetAddress(url.ToString());
}

void ClientHandler::NotifyTitle(const CefString& title) {
  if (!OnMainThread()) {
    PostToMainThread(base::BindOnce(&ClientHandler::NotifyTitle, this, title));
    return;
  }
  if (delegate_)
    delegate_->OnSetTitle(title.ToString());
}

void ClientHandler::NotifyFavicon(CefRefPtr<CefImage> image) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyFavicon, this, image));
    return;
  }
  if (delegate_)
    delegate_->OnSetFavicon(image);
}

void ClientHandler::NotifyFullscreen(bool fullscreen) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyFullscreen, this, fullscreen));
    return;
  }
  if (delegate_)
    delegate_->OnSetFullscreen(fullscreen);
}

void ClientHandler::NotifyAutoResize(const CefSize& new_size) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyAutoResize, this, new_size));
    return;
  }
  if (delegate_)
    delegate_->OnAutoResize(new_size);
}

void ClientHandler::NotifyContentsBounds(const CefRect& new_bounds) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyContentsBounds, this, new_bounds));
    return;
  }
  if (delegate_)
    delegate_->OnContentsBounds(new_bounds);
}

void ClientHandler::NotifyLoadingState(bool isLoading,
                                       bool canGoBack,
                                       bool canGoForward) {
  if (!OnMainThread()) {
    PostToMainThread(base::BindOnce(&ClientHandler::NotifyLoadingState, this,
                                    isLoading, canGoBack, canGoForward));
    return;
  }
  if (delegate_)
    delegate_->OnSetLoadingState(isLoading, canGoBack, canGoForward);
}

void ClientHandler::NotifyDraggableRegions(
    const std::vector<CefDraggableRegion>& regions) {
  if (!OnMainThread()) {
    // The whole vector is copied into the task, since |regions| is only a reference to the
    // caller's data.
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyDraggableRegions, this, regions));
    return;
  }
  if (delegate_)
    delegate_->OnSetDraggableRegions(regions);
}

void ClientHandler::NotifyTakeFocus(bool next) {
  if (!OnMainThread()) {
    PostToMainThread(
        base::BindOnce(&ClientHandler::NotifyTakeFocus, this, next));
    return;
  }
  if (delegate_)
    delegate_->OnTakeFocus(next);
}

void ClientHandler::OnBeforeDevToolsPopup(
    CefRefPtr<CefBrowser> browser,
    CefWindowInfo& windowInfo,
    CefRefPtr<CefClient>& client,
    CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue>& extra_info,
    bool* use_default_window) {
  REQUIRE_UI_THREAD();
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  // DevTools windows are created without controls, whatever this handler's own setting. The -1
  // stands where OnBeforePopup passes its popup id, and the flag after it is true here and false
  // there.
  CefRefPtr<RootWindow> window =
      manager ? manager->CreateRootWindowAsPopup(
                    use_views_, use_alloy_style_, false, is_osr_,
                    browser->GetIdentifier(), -1, true, CefPopupFeatures(),
                    windowInfo, client, settings)
              : nullptr;
  // Covers both the lack of a manager and a manager that returned no window; DevTools then opens
  // in the default window.
  if (!window)
    *use_default_window = true;
}

bool ClientHandler::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  REQUIRE_UI_THREAD();
  // The base class has the first say. The focused node message is then reported as handled with
  // nothing further done, and other names are left unhandled.
  if (BaseClientHandler::OnProcessMessageReceived(browser, frame,
                                                  source_process, message)) {
    return true;
  }
  return message->GetName() == kFocusedNodeChangedMessage;
}

void ClientHandler::OnAddressChange(CefRefPtr<CefBrowser> browser,
                                    CefRefPtr<CefFrame> frame,
                                    const CefString& url) {
  REQUIRE_UI_THREAD();
  // Frames inside the page change address too; passing those on would replace the page's address
  // at the delegate with that of an embedded frame.
  if (frame->IsMain())
    NotifyAddress(url);
}

void ClientHandler::OnTitleChange(CefRefPtr<CefBrowser> browser,
                                  const CefString& title) {
  REQUIRE_UI_THREAD();
  NotifyTitle(title);
}

void ClientHandler::OnFullscreenModeChange(CefRefPtr<CefBrowser> browser,
                                           bool fullscreen) {
  REQUIRE_UI_THREAD();
  NotifyFullscreen(fullscreen);
}

void ClientHandler::OnTakeFocus(CefRefPtr<CefBrowser> browser, bool next) {
  REQUIRE_UI_THREAD();
  NotifyTakeFocus(next);
}

bool ClientHandler::OnSetFocus(CefRefPtr<CefBrowser> browser,
                               cef_focus_source_t source) {
  REQUIRE_UI_THREAD();
  // True cancels the focus change, so a refusal by the base class is final and the delegate is not
  // asked. Without a delegate the focus is allowed.
  if (BaseClientHandler::OnSetFocus(browser, source))
    return true;
  return delegate_ && delegate_->OnSetFocus(source);
}

bool ClientHandler::OnBeforePopup(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    int popup_id,
    const CefString& target_url,
    const CefString& target_frame_name,
    cef_window_open_disposition_t target_disposition,
    bool user_gesture,
    const CefPopupFeatures& popupFeatures,
    CefWindowInfo& windowInfo,
    CefRefPtr<CefClient>& client,
    CefBrowserSettings& settings,
    CefRefPtr<CefDictionaryValue>& extra_info,
    bool* no_javascript_access) {
  REQUIRE_UI_THREAD();
  // Picture-in-picture is settled before the URL rule, so such a window is never sent to the
  // system's browser. It goes ahead with no client, and thus without this handler's callbacks.
  if (target_disposition == CEF_WOD_NEW_PICTURE_IN_PICTURE) {
    client = nullptr;
    return false;
  }
  // Returning true cancels the popup here, as the URL has been opened outside the application
  // instead.
  if (!tavri_util::UrlUsesCefAsPopup(target_url.ToString())) {
    tavri_util::OpenUrlWithSystemExplorer(target_url);
    return true;
  }
  if (RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny()) {
    // The browser identifier and |popup_id| are the pair that OnBeforePopupAborted later uses to
    // name this popup. Without a manager the popup still goes ahead, with the window info, client
    // and settings as they were received.
    manager->CreateRootWindowAsPopup(
        use_views_, use_alloy_style_, with_controls_, is_osr_,
        browser->GetIdentifier(), popup_id, false, popupFeatures, windowInfo,
        client, settings);
  }
  return false;
}

void ClientHandler::OnBeforePopupAborted(CefRefPtr<CefBrowser> browser,
                                         int popup_id) {
  REQUIRE_UI_THREAD();
  if (RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny())
    manager->AbortOrClosePopup(browser->GetIdentifier(), popup_id);
}

void ClientHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  BaseClientHandler::OnAfterCreated(browser);
  // Offline mode is set before the delegate hears of the browser, so a delegate that starts work
  // at once already finds it in place.
  if (offline_)
    SetOfflineState(browser, true);
  NotifyBrowserCreated(browser);
}

bool ClientHandler::DoClose(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  NotifyBrowserClosing(browser);
  // False lets the browser carry on with its normal close. The notification above may still be
  // queued when this returns, so the close does not wait for the delegate.
  return false;
}

void ClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // Dropping the entry keeps the map from growing with closed browsers. A probe still running for
  // this browser then compares its count with 0.
  navigations_.erase(browser->GetIdentifier());
  OnBeforePopupAborted(browser, -1);
  BaseClientHandler::OnBeforeClose(browser);
  NotifyBrowserClosed(browser);
}

void ClientHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                         bool isLoading,
                                         bool canGoBack,
                                         bool canGoForward) {
  REQUIRE_UI_THREAD();
  BaseClientHandler::OnLoadingStateChange(browser, isLoading, canGoBack,
                                          canGoForward);
  NotifyLoadingState(isLoading, canGoBack, canGoForward);
}

void ClientHandler::OnLoadError(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefFrame> frame,
                                cef_errorcode_t errorCode,
                                const CefString& errorText,
                                const CefString& failedUrl) {
  REQUIRE_UI_THREAD();
  // A load that was stopped or replaced by another one ends with this code; it is no failure to
  // show.
  if (errorCode == ERR_ABORTED)
    return;
  const std::string failed_url = failedUrl.ToString();
  const std::string error_text = errorText.ToString();
  TAVRI_LOG("errorCode:%d, errorText:%s, OnLoadError: %s", errorCode,
            error_text.c_str(), failed_url.c_str());
  // rfind with position 0 is a prefix test. Both conditions must hold, and the address tested is
  // the frame's current one, not |failedUrl|: an unknown scheme in a frame at any other address
  // still gets an error page.
  if (errorCode == ERR_UNKNOWN_URL_SCHEME &&
      frame->GetURL().ToString().rfind(kSpotifyScheme, 0) == 0) {
    return;
  }
  bool in_class = false;
  const bool classroom_frame = IsClassroomFrameFailure(frame, in_class);
  TAVRI_LOG("in_class_room:%d", in_class ? 1 : 0);
  if (!classroom_frame)
    return;

  // The probe may take seconds: the window goes on meanwhile, and the
  // answer comes back here.
  LoadFailure failure{
      browser,    frame,      frame->IsMain(),         errorCode,
      failed_url, error_text, NavigationCount(browser)};
  // The navigation count was stored in |failure| before the probe starts; taken afterwards, it
  // could not reveal that the user had moved on. The probe has to answer on the UI thread, which
  // ContinueLoadError requires, and the bound task keeps the handler alive until then.
  NetworkProbe::Start(AppSettings::Get()->ProbeHost(),
                      base::BindOnce(&ClientHandler::ContinueLoadError, this,
                                     std::move(failure)));
}

// Ends in one of three ways: nothing when the failed page is no longer current, an error page in
// the failed frame when the network is reachable, or the fixed error URL when it is not. The last
// one replaces the whole page, even if only an inner frame had failed.
void ClientHandler::ContinueLoadError(const LoadFailure& failure,
                                      bool reachable) {
  REQUIRE_UI_THREAD();
  TAVRI_LOG("ResolveHost:%d", reachable ? 1 : 0);
  CefRefPtr<CefFrame> frame = FrameOfFailure(failure);
  if (!frame) {
    TAVRI_LOG("the page that failed is gone or was left; nothing to show");
    return;
  }
  if (reachable) {
    LoadErrorPage(frame, failure.failed_url, failure.error_code,
                  failure.error_text);
    return;
  }
  // Without its page in the resources the error page itself fails; loading
  // it again would never end.
  if (failure.failed_url.rfind(kSolvendaErrorUrl, 0) == 0)
    return;
  failure.browser->GetMainFrame()->LoadURL(kSolvendaErrorUrl);
}

// Null means that the answer came too late. With a stored count of 3, one more OnBeforeBrowse in
// this browser, in whichever frame, makes it 4 and the failure is dropped.
CefRefPtr<CefFrame> ClientHandler::FrameOfFailure(
    const LoadFailure& failure) const {
  if (!failure.browser->IsValid() ||
      NavigationCount(failure.browser) != failure.navigations) {
    return nullptr;
  }
  // The main frame stays the browser's main frame, whatever object stands
  // for it now; another frame must still be there.
  if (failure.main_frame)
    return failure.browser->GetMainFrame();
  return failure.frame->IsValid() ? failure.frame : nullptr;
}

// A browser without an entry counts as 0. The lookup uses find because operator[] would add an
// entry and cannot be used in a const method.
uint64_t ClientHandler::NavigationCount(CefRefPtr<CefBrowser> browser) const {
  auto it = navigations_.find(browser->GetIdentifier());
  return it == navigations_.end() ? 0 : it->second;
}

bool ClientHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                   CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request,
                                   bool user_gesture,
                                   bool is_redirect) {
  REQUIRE_UI_THREAD();
  // Counted before the base class decides, so redirects, inner frames and navigations that are
  // then cancelled all raise it. The first one creates the entry at 0 and makes it 1.
  ++navigations_[browser->GetIdentifier()];
  return BaseClientHandler::OnBeforeBrowse(browser, frame, request,
                                           user_gesture, is_redirect);
}

// The callback is answered on each path before the method returns true, which tells the browser
// that the request has been dealt with. An origin that IsTrustedOrigin rejects gets no permission;
// an accepted one gets exactly the bits it asked for, or none while |media_handling_disabled_| is
// set.
bool ClientHandler::OnRequestMediaAccessPermission(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    const CefString& requesting_origin,
    uint32_t requested_permissions,
    CefRefPtr<CefMediaAccessCallback> callback) {
  REQUIRE_UI_THREAD();
  const std::string origin = requesting_origin.ToString();
  if (!IsTrustedOrigin(origin)) {
    TAVRI_LOG("media access denied to untrusted origin %s",
              OriginOf(origin).c_str());
    callback->Continue(CEF_MEDIA_PERMISSION_NONE);
    return true;
  }
  callback->Continue(media_handling_disabled_
                         ? static_cast<uint32_t>(CEF_MEDIA_PERMISSION_NONE)
                         : requested_permissions);
  return true;
}

bool ClientHandler::OnOpenURLFromTab(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    const CefString& target_url,
    cef_window_open_disposition_t target_disposition,
    bool user_gesture) {
  REQUIRE_UI_THREAD();
  // Just the two new-tab dispositions are taken over; for the others false lets the navigation
  // proceed as usual.
  if (target_disposition != CEF_WOD_NEW_FOREGROUND_TAB &&
      target_disposition != CEF_WOD_NEW_BACKGROUND_TAB) {
    return false;
  }
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  // With no manager to open a window, the browser's default handling is the fallback.
  if (!manager)
    return false;
  auto config = std::make_unique<RootWindowConfig>();
  config->with_controls = with_controls_;
  config->with_osr = is_osr_;
  config->url = target_url.ToString();
  // The manager takes ownership of the config, which must not be used after this. Returning true
  // then cancels the original navigation, so the URL does not open twice.
  manager->CreateRootWindow(std::move(config));
  return true;
}

void ClientHandler::OnDocumentAvailableInMainFrame(
    CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // Applied again for each new main document, on top of the call in OnAfterCreated. Without the
  // switch the state is left alone rather than turned off.
  if (offline_)
    SetOfflineState(browser, true);
}

}  // namespace client
