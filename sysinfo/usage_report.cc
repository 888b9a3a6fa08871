/*
 * Turns a usage report into the query string of a statistics request, and into a masked address
 * for the log. BuildUsageReportQuery passes the fields through a QueryWriter in a fixed order, and
 * the report's kind decides which of a few keys appear. LoggedReportUrl masks its copy of the
 * report and then uses the same builder, so the log shows the same keys as the request.
 */
#include "sysinfo/usage_report.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "include/cef_parser.h"
#include "util/secret_mask.h"

namespace client::browser::tavri {
namespace {

constexpr char kClientType[] = "1";
constexpr char kSdkVersion[] = "0";
constexpr char kLoginUserNumber[] = "0";
constexpr char kType[] = "0";
constexpr char kProduct[] = "zelvo";
constexpr char kUpdateResult[] = "-1";
constexpr char kUnknown[] = "unknown";

std::string Encode(const std::string& value) {
  return CefURIEncode(value, false).ToString();
}

// Two decimals, locale-independent (printf would write "16,00" in a German
// locale).
std::string GigabytesText(int mb) {
  // Ample for any int: the largest gives "2097152.00", so the conversion cannot run out of room
  // and its error code needs no check.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer),
                                    mb / 1024.0, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

class QueryWriter {
 public:
  // |value| as it goes into the query: callers encode what needs it.
  void Add(std::string_view key, const std::string& value) {
    // The first pair brings the "?", so the result can follow a path directly: a=1 and an empty b
    // give "?a=1&b=".
    query_ += query_.empty() ? '?' : '&';
    query_.append(key).append("=").append(value);
  }
  // Empties the writer, so it is the last call on it.
  std::string Take() { return std::move(query_); }

 private:
  std::string query_;
};

}  // namespace

std::string LoggedReportUrl(const std::string& base_url,
                            const std::string& path,
                            UsageReport report) {
  // Masking comes before the query is built, while the token and address are still plain text;
  // |report| is a copy, so the caller's values stay intact.
  report.login_token = tavri_util::MaskSecret(report.login_token);
  report.login_url = tavri_util::MaskUrlSecrets(report.login_url);
  std::string url = base_url + path + BuildUsageReportQuery(report);
  // Leaves no "%" that a printf-style logger could take for a conversion. "%2C" becomes "-2C", so
  // the result is for reading, not for requesting.
  std::replace(url.begin(), url.end(), '%', '-');
  return url;
}

// 16384 and 2560 give "total:16.00GB,free:2.50GB".
std::string FormatRam(int total_mb, int free_mb) {
  return "total:" + GigabytesText(total_mb) +
         "GB,free:" + GigabytesText(free_mb) + "GB";
}

std::string BuildUsageReportQuery(const UsageReport& report) {
  const bool enter_room = report.kind == UsageReport::Kind::kEnterRoom;
  // Encoded once and sent under two keys, "time" and "play_index", which therefore always agree.
  const std::string time = Encode(std::to_string(report.time_ms));
  QueryWriter query;
  query.Add("partner_id", Encode(report.partner_id));
  query.Add("client_type", kClientType);
  query.Add("hostname", Encode(report.host_name));
  query.Add("time", time);
  // This key carries the first MAC address, not the id that TavriSysInfo::GetDeviceID returns.
  query.Add("device_id", Encode(report.first_mac));
  query.Add("pc_version", Encode(report.pc_version));
  query.Add("sdk_version", kSdkVersion);
  // A login report ignores |user_number| and sends the fixed value.
  query.Add("user_number",
            enter_room ? Encode(report.user_number) : kLoginUserNumber);
  if (enter_room)
    query.Add("user_role", std::to_string(report.user_role));
  query.Add("info_type", Encode(report.info_type));
  query.Add("type", kType);
  // The comma is encoded along with the names: "Linux" and "6.1" give "Linux%2C6.1".
  query.Add("os", Encode(report.os_name + "," + report.os_version));
  query.Add("cpu",
            report.cpu_brand.empty() ? kUnknown : Encode(report.cpu_brand));
  query.Add("ram",
            Encode(FormatRam(report.total_memory_mb, report.free_memory_mb)));
  query.Add("play_index", time);
  query.Add("login_token", Encode(report.login_token));
  query.Add("product", kProduct);
  if (enter_room)
    query.Add("url", Encode(report.login_url));
  // Sent with an empty value, so the key itself is still present.
  query.Add("arch", "");
  if (!enter_room)
    query.Add("update_result", kUpdateResult);
  query.Add("sys_manufacturer", Encode(report.sys_manufacturer));
  query.Add("hardware_manufacturer", Encode(report.hardware_manufacturer));
  // The statistics host reads this key with its spelling.
  query.Add("hardware_model_namer", Encode(report.hardware_model_name));
  query.Add("os_version", Encode(report.os_version));
  query.Add("os_name", Encode(report.os_name));
  query.Add("nb_processors", std::to_string(report.processors));
  query.Add("gpu_name", Encode(report.gpu_name));
  return query.Take();
}

}  // namespace client::browser::tavri
