// The page's network check ("CheckDNS"): whether the service's hosts, and
// the page's own list, can be reached by name. Each host gets one probe
// transfer (TavriCurl::ResolveHost, five seconds at most); up to
// kParallelProbes run at once, so that the check of the three built-in
// hosts takes one probe's time, not three.
//
// Threading: any thread but the UI thread (the bridge's task thread): Run
// waits for the probes.
#ifndef BRIDGE_DNS_CHECK_H_
#define BRIDGE_DNS_CHECK_H_

#include <string>
#include <vector>

#include "include/cef_values.h"

namespace client::browser::tavri {

class DnsCheck {
 public:
  static constexpr size_t kParallelProbes = 8;

  struct Result {
    // {"domainDnsResult": [{<host>: <resolved>}, ...]} in the hosts' order.
    CefRefPtr<CefDictionaryValue> data;
    bool all_resolved = true;
  };

  // The interactive-classroom, live-room and image hosts (settings), then
  // the strings of |params|' "domainList", in order.
  static std::vector<std::string> Hosts(CefRefPtr<CefDictionaryValue> params);
  static Result Run(const std::vector<std::string>& hosts);
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_DNS_CHECK_H_
