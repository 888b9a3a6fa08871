// The query of a usage report to the statistics host ("/video/info"): the
// login report after start-up and the enter-room report when the page names
// its user. The keys come in a fixed order; the statistics host reads them
// by position as well as by name.
//
// Threading: any thread.
#ifndef SYSINFO_USAGE_REPORT_H_
#define SYSINFO_USAGE_REPORT_H_

#include <cstdint>
#include <string>

namespace client::browser::tavri {

struct UsageReport {
  enum class Kind { kLogin, kEnterRoom };

  Kind kind = Kind::kLogin;
  std::string partner_id;
  std::string host_name;
  int64_t time_ms = 0;    // since 1970-01-01 UTC
  std::string first_mac;  // sent as "device_id"
  std::string pc_version;
  std::string info_type;
  std::string os_name;
  std::string os_version;
  std::string cpu_brand;
  int total_memory_mb = 0;
  int free_memory_mb = 0;
  std::string login_token;
  std::string sys_manufacturer;
  std::string hardware_manufacturer;
  std::string hardware_model_name;
  int processors = 0;
  std::string gpu_name;
  // Enter-room report only.
  std::string user_number;
  int user_role = 0;
  std::string login_url;
};

// "?partner_id=...&client_type=1&..." with every text value percent-encoded
// (encodeURIComponent's set), so that no value can add a key or end the
// query.
std::string BuildUsageReportQuery(const UsageReport& report);

// The report's address as the log may show it: |base_url| + |path| + the
// query, with the login token and the credentials in the login address
// masked, and every '%' written as '-' (log readers take '%' for a format).
// The masking comes first: once encoded and rid of '%', the secrets no
// longer look like what the logger's own masking recognises.
std::string LoggedReportUrl(const std::string& base_url,
                            const std::string& path,
                            UsageReport report);

// "total:16.00GB,free:8.00GB" of memory figures in MB, with a '.' whatever
// the locale.
std::string FormatRam(int total_mb, int free_mb);

}  // namespace client::browser::tavri

#endif  // SYSINFO_USAGE_REPORT_H_
