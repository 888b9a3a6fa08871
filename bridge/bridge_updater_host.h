// The updaters' view of the bridge and the main context: replies through
// the bridge's helpers, the main context's test flag and user number.
//
// Threading: any thread (see UpdaterHost).
#ifndef BRIDGE_BRIDGE_UPDATER_HOST_H_
#define BRIDGE_BRIDGE_UPDATER_HOST_H_

#include <string>

#include "updater/updater_host.h"

namespace client::browser::tavri {

class BridgeUpdaterHost : public UpdaterHost {
 public:
  BridgeUpdaterHost() = default;
  BridgeUpdaterHost(const BridgeUpdaterHost&) = delete;
  BridgeUpdaterHost& operator=(const BridgeUpdaterHost&) = delete;

  void ReplySuccess(CefRefPtr<Callback> callback,
                    const std::string& data) override;
  void ReplySuccess(CefRefPtr<Callback> callback,
                    CefRefPtr<CefDictionaryValue> data) override;
  void ReplyFailure(CefRefPtr<Callback> callback,
                    const std::string& data,
                    int code) override;
  // False and empty once the main context has gone.
  bool IsTest() override;
  std::string GetUserNumber() override;

 private:
  ~BridgeUpdaterHost() override = default;

  IMPLEMENT_REFCOUNTING(BridgeUpdaterHost);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_BRIDGE_UPDATER_HOST_H_
