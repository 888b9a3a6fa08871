/*
 * Turns the answer and versions into one JSON text and posts it while the caller waits. The text
 * is built once and serves both the request and the log line. The outcome reaches only the log, as
 * the caller gets no result.
 */
#include "updater/update_report.h"

#include <thread>

#include "diagnostics/file_logger.h"
#include "include/cef_parser.h"
#include "transfer/tavri_curl.h"

namespace tavri_util {

std::string UpdateReportJson(const std::string& name,
                             int env,
                             const std::string& t,
                             const std::string& ver,
                             const std::string& event_id,
                             const std::string& user_number,
                             const std::string& gid,
                             CefRefPtr<CefDictionaryValue>& params) {
  CefRefPtr<CefDictionaryValue> report = CefDictionaryValue::Create();
  report->SetString("name", name);
  report->SetInt("env", env);
  report->SetString("t", t);
  report->SetString("ver", ver);
  report->SetString("event_id", event_id);
  report->SetString("user_number", user_number);
  report->SetString("gid", gid);
  // A copy goes in because the report takes over the dictionary it is given, which would
  // invalidate the caller's |params|. A null |params| becomes an empty object, so the member is
  // present in either case.
  report->SetDictionary(
      "params", params ? params->Copy(false) : CefDictionaryValue::Create());
  CefRefPtr<CefValue> value = CefValue::Create();
  value->SetDictionary(report);
  return CefWriteJSON(value, JSON_WRITER_DEFAULT).ToString();
}

void ReportUpdate(std::string url,
                  std::string name,
                  int env,
                  std::string t,
                  std::string ver,
                  std::string event_id,
                  std::string user_number,
                  std::string gid,
                  CefRefPtr<CefDictionaryValue>& params) {
  const std::string json =
      UpdateReportJson(name, env, t, ver, event_id, user_number, gid, params);
  CefRefPtr<client::tavri::TavriCurl> curl =
      new client::tavri::TavriCurl(url, {{"data", json}});
  bool sent = false;
  // Capturing locals by reference works only because of the join below: it keeps them alive for
  // the thread and makes the write to |sent| visible here without a lock.
  std::thread transfer([&] { sent = curl->SendPostRequest(); });
  transfer.join();
  TAVRI_LOG("report update, url:%s, data:%s, result:%d", url.c_str(),
            json.c_str(), sent ? 1 : 0);
}

}  // namespace tavri_util
