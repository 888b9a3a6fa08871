// The client handler every root window creates for its browser.
//
// Threading: as ClientHandler; reference counting is thread-safe.
#ifndef HANDLER_CLIENT_HANDLER_STD_H_
#define HANDLER_CLIENT_HANDLER_STD_H_

#include <string>

#include "handler/client_handler.h"

namespace client {

class ClientHandlerStd : public ClientHandler {
 public:
  ClientHandlerStd(Delegate* delegate,
                   bool with_controls,
                   const std::string& startup_url);

  // |client| as a ClientHandlerStd, or null when it is another kind.
  static CefRefPtr<ClientHandlerStd> GetForClient(CefRefPtr<CefClient> client);

  const void* GetTypeKey() const override { return &kTypeKey; }

 private:
  static constexpr int kTypeKey = 0;

  IMPLEMENT_REFCOUNTING(ClientHandlerStd);
};

}  // namespace client

#endif  // HANDLER_CLIENT_HANDLER_STD_H_
