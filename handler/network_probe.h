// Whether the network answers, asked off the UI thread: one request to the
// probe host (TavriCurl::ResolveHost) on a thread of its own, whose answer
// comes back to the UI thread.
//
// The probe's thread is not joined. It ends with its request, which the
// transfer's own time limits bound (5 s), and it touches only the request,
// the log and the UI thread's task queue, which all outlive the end of the
// process.
//
// Threading: Start on any thread; |done| runs on the UI thread.
#ifndef HANDLER_NETWORK_PROBE_H_
#define HANDLER_NETWORK_PROBE_H_

#include <string>

#include "include/base/cef_callback.h"

namespace client {

class NetworkProbe {
 public:
  NetworkProbe() = delete;

  static void Start(const std::string& host,
                    base::OnceCallback<void(bool reachable)> done);
};

}  // namespace client

#endif  // HANDLER_NETWORK_PROBE_H_
