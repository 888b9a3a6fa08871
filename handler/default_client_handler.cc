/*
 * Gives popups a root window through the manager and takes them back when they are aborted or
 * their opener closes. The browser's identifier, with the popup id, ties these calls together. The
 * Alloy choice is settled once in the constructor and handed on to each popup window. Without a
 * manager, the popup steps do nothing.
 */
#include "handler/default_client_handler.h"

#include "context/main_context.h"
#include "handler/root_window.h"
#include "handler/root_window_manager.h"
#include "include/base/thread_checks.h"

namespace client {
namespace {

bool GlobalUseAlloyStyle() {
  MainContext* context = MainContext::Get();
  // Without a main context the answer is false.
  return context && context->UseAlloyStyleGlobal();
}

}  // namespace

// value_or evaluates its argument first, so the global setting is looked up even when a value is
// given.
DefaultClientHandler::DefaultClientHandler(std::optional<bool> use_alloy_style)
    : use_alloy_style_(use_alloy_style.value_or(GlobalUseAlloyStyle())) {}

// static
CefRefPtr<DefaultClientHandler> DefaultClientHandler::GetForClient(
    CefRefPtr<CefClient> client) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BaseClientHandler> handler =
      BaseClientHandler::GetForClient(client);
  if (!handler || handler->GetTypeKey() != &kTypeKey)
    return nullptr;
  return static_cast<DefaultClientHandler*>(handler.get());
}

bool DefaultClientHandler::OnBeforePopup(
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
  if (target_disposition == CEF_WOD_NEW_PICTURE_IN_PICTURE) {
    // A picture-in-picture window gets no client from here and no root window; false still lets
    // CEF create it.
    client = nullptr;
    return false;
  }
  RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny();
  if (!manager)
    return false;
  // A default configuration, used only for its standard use_views and with_controls values.
  RootWindowConfig config;
  manager->CreateRootWindowAsPopup(config.use_views, use_alloy_style_,
                                   config.with_controls, false,
                                   browser->GetIdentifier(), popup_id, false,
                                   popupFeatures, windowInfo, client, settings);
  return false;
}

void DefaultClientHandler::OnBeforePopupAborted(CefRefPtr<CefBrowser> browser,
                                                int popup_id) {
  REQUIRE_UI_THREAD();
  if (RootWindowManager* manager = MainContext::GetRootWindowManagerIfAny())
    manager->AbortOrClosePopup(browser->GetIdentifier(), popup_id);
}

void DefaultClientHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  REQUIRE_UI_THREAD();
  // No single popup is meant here, so -1 takes the place of a popup id. This runs before the base
  // class handles the close.
  OnBeforePopupAborted(browser, -1);
  BaseClientHandler::OnBeforeClose(browser);
}

}  // namespace client
