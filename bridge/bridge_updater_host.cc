/*
 * Forwards the updaters' replies to the browser_callback helpers and answers their questions about
 * test mode and user number from the MainContext, which it looks up anew on each call, so the
 * object itself holds no state.
 */
#include "bridge/bridge_updater_host.h"

#include "bridge/browser_callback.h"
#include "context/main_context.h"

namespace client::browser::tavri {

void BridgeUpdaterHost::ReplySuccess(CefRefPtr<Callback> callback,
                                     const std::string& data) {
  browser_callback::OnCallbackSuccess(callback, data);
}

void BridgeUpdaterHost::ReplySuccess(CefRefPtr<Callback> callback,
                                     CefRefPtr<CefDictionaryValue> data) {
  browser_callback::OnCallbackSuccess(callback, data);
}

void BridgeUpdaterHost::ReplyFailure(CefRefPtr<Callback> callback,
                                     const std::string& data,
                                     int code) {
  browser_callback::OnCallbackFail(callback, data, code);
}

bool BridgeUpdaterHost::IsTest() {
  MainContext* context = MainContext::Get();
  return context && context->IsTest();
}

std::string BridgeUpdaterHost::GetUserNumber() {
  // The pointer is fetched once and tested before use, so the check and the call see the same
  // value.
  MainContext* context = MainContext::Get();
  return context ? context->GetUserNumber() : std::string();
}

}  // namespace client::browser::tavri
