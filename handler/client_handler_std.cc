/*
 * Fixes the second ClientHandler argument to false and recovers this type from a plain CefClient
 * by comparing type keys.
 */
#include "handler/client_handler_std.h"

#include "include/base/thread_checks.h"

namespace client {

ClientHandlerStd::ClientHandlerStd(Delegate* delegate,
                                   bool with_controls,
                                   const std::string& startup_url)
    : ClientHandler(delegate, false, with_controls, startup_url) {}

// static
CefRefPtr<ClientHandlerStd> ClientHandlerStd::GetForClient(
    CefRefPtr<CefClient> client) {
  REQUIRE_UI_THREAD();
  CefRefPtr<BaseClientHandler> handler =
      BaseClientHandler::GetForClient(client);
  // The key's address is the identity, not its value: DefaultClientHandler's key is 0 too.
  if (!handler || handler->GetTypeKey() != &kTypeKey)
    return nullptr;
  return static_cast<ClientHandlerStd*>(handler.get());
}

}  // namespace client
