/*
 * Counts the browsers that share one client and ties the query router, its handlers and the task
 * thread to that count: the first browser creates them, the last one to close takes them down. In
 * between, UI-thread callbacks pass messages, navigations and renderer exits on to the router,
 * while resource requests go to the resource manager on the IO thread. The same create and close
 * callbacks report browsers to the root window manager as long as tracking is on.
 */
#include "handler/base_client_handler.h"

#include <set>
#include <utility>

#include "bridge/message_handlers.h"
#include "context/main_context.h"
#include "handler/resource_manager_setup.h"
#include "handler/root_window_manager.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_command_line.h"

namespace client {
namespace {

constexpr char kNoActivateSwitch[] = "no-activate";

}  // namespace

// The resource manager is set up here, before a browser can issue a request, and lives as long as
// the client. The router and the task thread wait for the first browser.
BaseClientHandler::BaseClientHandler()
    : resource_manager_(new CefResourceManager()) {
  REQUIRE_UI_THREAD();
  SetupResourceManager(resource_manager_);
}

BaseClientHandler::~BaseClientHandler() = default;

// static
CefRefPtr<BaseClientHandler> BaseClientHandler::GetForBrowser(
    CefRefPtr<CefBrowser> browser) {
  if (!browser)
    return nullptr;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  return host ? GetForClient(host->GetClient()) : nullptr;
}

// static
CefRefPtr<BaseClientHandler> BaseClientHandler::GetForClient(
    CefRefPtr<CefClient> client) {
  // Browsers of other clients (tests, the inspector) are none of ours.
  return dynamic_cast<BaseClientHandler*>(client.get());
}

// False tells the engine that the message was not handled; that is also the answer before the
// first browser and after the last.
bool BaseClientHandler::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  REQUIRE_UI_THREAD();
  if (!message_router_)
    return false;
  return message_router_->OnProcessMessageReceived(browser, frame,
                                                   source_process, message);
}

// True cancels the focus change, hence the negation. With the "no-activate" switch, focus is
// refused until the first load ends and granted from then on.
bool BaseClientHandler::OnSetFocus(CefRefPtr<CefBrowser> browser,
                                   cef_focus_source_t source) {
  REQUIRE_UI_THREAD();
  return !ShouldRequestFocus();
}

void BaseClientHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // Each increment is paired with the decrement in OnBeforeClose. With a second browser the count
  // goes 1, 2, 1, 0, and only the steps to the first 1 and to 0 create or release anything.
  ++browser_count_;
  if (!message_router_)
    CreateRouterAndTaskThread(browser);
  if (!track_as_other_browser_)
    return;
  // The manager may be gone already, so it is fetched on each call and not kept.
  if (RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny()) {
    manager->OtherBrowserCreated(browser->GetIdentifier(),
                                 browser->GetHost()->GetOpenerIdentifier());
  }
}

void BaseClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // The closing browser's pending queries end now, whatever else stays.
  if (message_router_)
    message_router_->OnBeforeClose(browser);
  // Has to follow the router's own OnBeforeClose, because the release sets message_router_ to
  // null. A later browser would start again with a new router and thread.
  if (--browser_count_ == 0)
    ReleaseRouterAndTaskThread();
  if (!track_as_other_browser_)
    return;
  if (RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny()) {
    manager->OtherBrowserClosed(browser->GetIdentifier(),
                                browser->GetHost()->GetOpenerIdentifier());
  }
}

void BaseClientHandler::OnLoadingStateChange(CefRefPtr<CefBrowser> browser,
                                             bool isLoading,
                                             bool canGoBack,
                                             bool canGoForward) {
  REQUIRE_UI_THREAD();
  // The first load to finish in any browser of this client ends the initial navigation for all of
  // them, and nothing sets the flag back.
  if (!isLoading)
    initial_navigation_ = false;
}

// The router hears of the navigation so that it can cancel the queries pending for the old page.
// False lets the navigation go on.
bool BaseClientHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefFrame> frame,
                                       CefRefPtr<CefRequest> request,
                                       bool user_gesture,
                                       bool is_redirect) {
  REQUIRE_UI_THREAD();
  if (message_router_)
    message_router_->OnBeforeBrowse(browser, frame);
  return false;
}

// Returning this object is what routes requests to OnBeforeResourceLoad and GetResourceHandler
// below.
CefRefPtr<CefResourceRequestHandler>
BaseClientHandler::GetResourceRequestHandler(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefRequest> request,
                                             bool is_navigation,
                                             bool is_download,
                                             const CefString& request_initiator,
                                             bool& disable_default_handling) {
  REQUIRE_UI_THREAD();
  return this;
}

void BaseClientHandler::OnRenderProcessTerminated(
    CefRefPtr<CefBrowser> browser,
    cef_termination_status_t status,
    int error_code,
    const CefString& error_string) {
  REQUIRE_UI_THREAD();
  if (message_router_)
    message_router_->OnRenderProcessTerminated(browser);
}

cef_return_value_t BaseClientHandler::OnBeforeResourceLoad(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefRequest> request,
    CefRefPtr<CefCallback> callback) {
  REQUIRE_IO_THREAD();
  // Used on the IO thread without a lock: the pointer is set in the constructor and not reassigned
  // afterwards.
  return resource_manager_->OnBeforeResourceLoad(browser, frame, request,
                                                 callback);
}

CefRefPtr<CefResourceHandler> BaseClientHandler::GetResourceHandler(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefRequest> request) {
  REQUIRE_IO_THREAD();
  return resource_manager_->GetResourceHandler(browser, frame, request);
}

bool BaseClientHandler::ShouldRequestFocus() const {
  REQUIRE_UI_THREAD();
  if (!initial_navigation_)
    return true;
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  return !(command_line && command_line->HasSwitch(kNoActivateSwitch));
}

// The thread must exist before the handlers, which are given its runner, and the handlers before
// they can join the router. They receive the browser that came first, though later browsers share
// them.
void BaseClientHandler::CreateRouterAndTaskThread(
    CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  message_router_ =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  task_thread_ = std::make_unique<BrowserTaskThread>();
  client::browser::tavri::CreateMessageHandlers(message_handler_set_, browser,
                                                task_thread_->runner());
  // False appends the handler instead of putting it in front. The set is ordered by address, so
  // the order in which handlers are asked may differ between runs and must not matter.
  for (CefMessageRouterBrowserSide::Handler* handler : message_handler_set_)
    message_router_->AddHandler(handler, false);
}

// Takes down what CreateRouterAndTaskThread built, in reverse: handlers off the router, router
// dropped, then handlers released and the thread stopped.
void BaseClientHandler::ReleaseRouterAndTaskThread() {
  REQUIRE_UI_THREAD();
  // The router holds plain pointers, so they must leave it before the handlers are released.
  for (CefMessageRouterBrowserSide::Handler* handler : message_handler_set_)
    message_router_->RemoveHandler(handler);
  message_router_ = nullptr;
  // Released behind the tasks queued for them, which may still use them.
  auto release = base::BindOnce(
      [](std::set<CefMessageRouterBrowserSide::Handler*> handlers) {
        // The closure owns this set; the exchange below leaves the member empty, so handlers
        // created later do not mix with those being released.
        for (CefMessageRouterBrowserSide::Handler* handler : handlers)
          client::browser::tavri::ReleaseHandler(handler);
      },
      std::exchange(message_handler_set_, {}));
  if (!task_thread_) {
    // Without a thread there are no queued tasks to wait for, so the handlers are released here.
    std::move(release).Run();
    return;
  }
  // Blocks the UI thread for a limited time. The closure touches no member of this object, so it
  // may still run after the wait has ended.
  task_thread_->StopAndRelease(std::move(release));
  task_thread_ = nullptr;
}

}  // namespace client
