// What the updaters need of the layers above them: the replies to the
// page's queries (the bridge's reply helpers) and the main context's test
// flag and user number. The bridge makes one and hands it to its updaters.
//
// Threading: every method may be called from any thread (the task thread,
// the UI thread, a download thread).
#ifndef UPDATER_UPDATER_HOST_H_
#define UPDATER_UPDATER_HOST_H_

#include <string>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_values.h"
#include "include/wrapper/cef_message_router.h"

namespace client::browser::tavri {

class UpdaterHost : public CefBaseRefCounted {
 public:
  using Callback = CefMessageRouterBrowserSide::Callback;

  // Reply code 0 with |data|; a null |callback| sends nothing.
  virtual void ReplySuccess(CefRefPtr<Callback> callback,
                            const std::string& data) = 0;
  virtual void ReplySuccess(CefRefPtr<Callback> callback,
                            CefRefPtr<CefDictionaryValue> data) = 0;
  // Reply |code| with |data|.
  virtual void ReplyFailure(CefRefPtr<Callback> callback,
                            const std::string& data,
                            int code) = 0;
  // Whether the client runs against the test environment.
  virtual bool IsTest() = 0;
  // The user the page last named; empty before that.
  virtual std::string GetUserNumber() = 0;
};

}  // namespace client::browser::tavri

#endif  // UPDATER_UPDATER_HOST_H_
