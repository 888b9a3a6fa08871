// The report of an offered installation: the user's answer and the
// versions, posted as JSON to the update-report host's "/backend/info".
//
// Threading: any thread; blocks until the transfer ends (it is bounded by
// the one-shot requests' short limits).
#ifndef UPDATER_UPDATE_REPORT_H_
#define UPDATER_UPDATE_REPORT_H_

#include <string>

#include "include/cef_ref_ptr.h"
#include "include/cef_values.h"

namespace tavri_util {

// The report object as JSON text: "name", "env", "t", "ver", "event_id",
// "user_number", "gid" and "params", members in key order.
std::string UpdateReportJson(const std::string& name,
                             int env,
                             const std::string& t,
                             const std::string& ver,
                             const std::string& event_id,
                             const std::string& user_number,
                             const std::string& gid,
                             CefRefPtr<CefDictionaryValue>& params);

// Builds the report and posts it to |url|; logs "report update, url:%s,
// data:%s, result:%d". The transfer runs on a thread of its own (the
// caller may be the UI thread, which makes no transfer itself) and the
// call returns when it has ended.
void ReportUpdate(std::string url,
                  std::string name,
                  int env,
                  std::string t,
                  std::string ver,
                  std::string event_id,
                  std::string user_number,
                  std::string gid,
                  CefRefPtr<CefDictionaryValue>& params);

}  // namespace tavri_util

#endif  // UPDATER_UPDATE_REPORT_H_
