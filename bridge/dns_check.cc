/*
 * Checks host names by running one probe per host on short-lived threads. Hosts assembles the
 * names, and Run probes them in batches, then reports the results in the order of the names.
 */
#include "bridge/dns_check.h"

#include <algorithm>
#include <thread>

#include "include/base/thread_checks.h"
#include "transfer/curl_global.h"
#include "transfer/tavri_curl.h"
#include "util/app_settings.h"

namespace client::browser::tavri {

// static
std::vector<std::string> DnsCheck::Hosts(CefRefPtr<CefDictionaryValue> params) {
  std::vector<std::string> hosts = AppSettings::Get()->NetworkCheckHosts();
  if (!params || params->GetType("domainList") != VTYPE_LIST)
    return hosts;
  CefRefPtr<CefListValue> list = params->GetList("domainList");
  for (size_t i = 0; i < list->GetSize(); ++i) {
    // Entries that are not strings are skipped without an error.
    if (list->GetType(i) == VTYPE_STRING)
      hosts.push_back(list->GetString(i).ToString());
  }
  return hosts;
}

// static
DnsCheck::Result DnsCheck::Run(const std::vector<std::string>& hosts) {
  REQUIRE_NOT_UI_THREAD();
  // Before the probes, which start transfers on threads of their own.
  client::tavri::InitCurlGlobally();
  // std::vector<bool> packs its bits, which threads may not write apart.
  std::vector<char> resolved(hosts.size(), 0);
  // Ten hosts run as 0 to 7, then 8 and 9. A batch starts only when the slowest probe before it
  // has ended.
  for (size_t first = 0; first < hosts.size(); first += kParallelProbes) {
    const size_t end = std::min(hosts.size(), first + kParallelProbes);
    std::vector<std::thread> probes;
    for (size_t i = first; i < end; ++i) {
      // Each probe writes only its own element. The references stay valid because the batch is
      // joined before either vector goes away.
      probes.emplace_back([&hosts, &resolved, i] {
        CefRefPtr<client::tavri::TavriCurl> curl =
            new client::tavri::TavriCurl(hosts[i]);
        resolved[i] = curl->ResolveHost();
      });
    }
    for (std::thread& probe : probes)
      probe.join();
  }
  Result result;
  CefRefPtr<CefListValue> list = CefListValue::Create();
  for (size_t i = 0; i < hosts.size(); ++i) {
    CefRefPtr<CefDictionaryValue> entry = CefDictionaryValue::Create();
    // Each host has its own dictionary, so a name listed twice is reported twice.
    entry->SetBool(hosts[i], resolved[i] != 0);
    list->SetDictionary(i, entry);
    // One failure makes this false for good; with no hosts it stays true.
    result.all_resolved = result.all_resolved && resolved[i];
  }
  result.data = CefDictionaryValue::Create();
  result.data->SetList("domainDnsResult", list);
  return result;
}

}  // namespace client::browser::tavri
