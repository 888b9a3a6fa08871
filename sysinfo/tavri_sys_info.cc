/*
 * Collects facts about the machine once, keeps them in members guarded by a mutex, and hands them
 * out as a page dictionary, as single strings and as usage reports. Fetch gathers most of them
 * itself, then starts a look-up whose answers arrive later through HardwareInfo and
 * WifiMacDataReady; until then the board and Wi-Fi members are empty. A report is a copy of the
 * facts made by BaseReport, completed by the caller, turned into a query and posted to a
 * background thread by SendReport.
 */
#include "sysinfo/tavri_sys_info.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/cef_bind.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "sysinfo/cpu_id.h"
#include "sysinfo/gpu_facts.h"
#include "transfer/tavri_curl.h"
#include "util/app_settings.h"
#include "util/build_config.h"
#include "util/tavri_util.h"

namespace client::browser::tavri {
namespace {

constexpr char kRootPath[] = "/";
constexpr int64_t kBytesPerGiB = int64_t{1} << 30;
constexpr char kUnknown[] = "unknown";

std::string AccountName() {
  // sysconf gives -1 when the system names no size, hence the fallback.
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested)
                                         : 16384);
  passwd entry = {};
  passwd* found = nullptr;
  // A user without an account entry is no error to getpwuid_r: it returns 0 and leaves |found|
  // null, so both are checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      !found || !found->pw_name) {
    return {};
  }
  // |pw_name| points into |buffer|; the returned string copies it before the buffer is freed.
  return found->pw_name;
}

std::vector<std::string> ToStrings(const std::vector<CefString>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const CefString& text : texts)
    out.push_back(text.ToString());
  return out;
}

std::string FirstOf(const std::vector<std::string>& list) {
  return list.empty() ? std::string() : list.front();
}

// A plain cast would lose the upper bits; here a value above 2147483647 stays at that limit.
int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Wall-clock time since the Unix epoch. It can step back when the system clock is set, so it is no
// measure of elapsed time.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A free function with its own copies of the address and fields, so a posted report does not need
// the TavriSysInfo to stay alive.
void SendOnThisThread(const std::string& url,
                      const client::tavri::TavriCurl::FormFields& fields) {
  CefRefPtr<client::tavri::TavriCurl> curl(
      new client::tavri::TavriCurl(url, fields));
  curl->SendGetRequest();
}

}  // namespace

TavriSysInfo::TavriSysInfo(CefRefPtr<CefTaskRunner> task_runner)
    : task_runner_(std::move(task_runner)) {}

void TavriSysInfo::Fetch() {
  // Callers that arrive during the first collection wait for it, so after Fetch returns the facts
  // are in. Nothing inside may call Fetch or a getter that does: it would wait for itself.
  std::call_once(fetch_once_, [this] {
    // The service holds this object only until it has answered.
    CefRefPtr<CefSysInfo> sys_info = CefSysInfo::Create(this);

    // Whole GiB, rounded down: 500107862016 bytes become 465.
    const int64_t total_disk =
        sys_info->AmountOfTotalDiskSpace(kRootPath) / kBytesPerGiB;
    const int64_t free_disk =
        sys_info->AmountOfFreeDiskSpace(kRootPath) / kBytesPerGiB;
    std::string cpu_brand = sys_info->CPUBrand();
    std::string cpu_vendor = sys_info->CPUVender();
    std::string cpu_id = GetCpuId();
    const int processors = sys_info->NumberOfProcessors();
    const int total_memory = sys_info->AmountOfPhysicalMemoryMB();
    // Taken once, so later dictionaries and reports repeat this figure. The log line below reads
    // it anew and may show another.
    const int free_memory = static_cast<int>(tavri_util::GetFreeMemoryMB());
    std::string hardware_model_name = sys_info->HardwareModelName();
    std::string os_name = sys_info->OperatingSystemName();
    std::string os_version = sys_info->OperatingSystemVersion();
    std::string host_name = sys_info->HostName();
    std::string account_name = AccountName();
    std::vector<CefString> macs;
    sys_info->GetMacAddresses(macs);
    std::string device_id = tavri_util::GetDeviceID();
    std::string os_architecture = sys_info->OperatingSystemArchitecture();
    std::string cpu_architecture = sys_info->ProcessCPUArchitecture();
    // Reads files, one reason why the first use must stay off TID_UI and TID_IO.
    GpuFacts gpu = ReadGpuFacts();

    TAVRI_LOG(
        "cpu_brand:%s, processors:%d, total_memory:%dMB, free_memory:%dMB, "
        "hardware_model_name:%s, os:%s, os_ver:%s, free_disk_space:%lldGB",
        cpu_brand.c_str(), processors, total_memory,
        static_cast<int>(tavri_util::GetFreeMemoryMB()),
        hardware_model_name.c_str(), os_name.c_str(), os_version.c_str(),
        static_cast<long long>(free_disk));

    {
      // The slow calls above fill locals without the lock; it is held only while the results are
      // stored, so callbacks and readers wait briefly.
      std::lock_guard<std::mutex> lock(mutex_);
      // Keeps the service object referenced after this lambda ends, when the look-up may still be
      // running.
      sys_info_ = sys_info;
      total_disk_gb_ = total_disk;
      free_disk_gb_ = free_disk;
      cpu_brand_ = std::move(cpu_brand);
      cpu_vendor_ = std::move(cpu_vendor);
      cpu_id_ = std::move(cpu_id);
      processors_ = processors;
      total_memory_mb_ = total_memory;
      free_memory_mb_ = free_memory;
      hardware_model_name_ = std::move(hardware_model_name);
      os_name_ = std::move(os_name);
      os_version_ = std::move(os_version);
      host_name_ = std::move(host_name);
      account_name_ = std::move(account_name);
      mac_addresses_ = ToStrings(macs);
      device_id_ = std::move(device_id);
      os_architecture_ = std::move(os_architecture);
      cpu_architecture_ = std::move(cpu_architecture);
      total_video_memory_mb_ = gpu.total_video_memory_mb;
      free_video_memory_mb_ = gpu.free_video_memory_mb;
      display_types_ = std::move(gpu.display_types);
    }
    // The board and Wi-Fi look-up answers on another thread, and its log
    // line names the facts above: so it starts once they are in.
    sys_info->GetHardwareInfo();
  });
}

CefRefPtr<CefDictionaryValue> TavriSysInfo::GetSystemInfo() {
  REQUIRE_RUNNER_THREAD(task_runner_);
  // Must come before the lock: Fetch takes |mutex_| itself, and a std::mutex cannot be locked
  // twice by one thread. The getters and BaseReport keep the same order.
  Fetch();
  CefRefPtr<CefListValue> display_types = CefListValue::Create();
  CefRefPtr<CefDictionaryValue> info = CefDictionaryValue::Create();
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < display_types_.size(); ++i)
    display_types->SetString(i, display_types_[i]);
  info->SetString("osVersion", os_version_);
  info->SetString("cpuInfo", cpu_brand_);
  info->SetInt("totalPhysicalMemory", total_memory_mb_);
  info->SetInt("freePhysicalMemory", free_memory_mb_);
  info->SetInt("totalDiskSpace", ClampToInt(total_disk_gb_));
  info->SetInt("freeDiskSpace", ClampToInt(free_disk_gb_));
  // The Wi-Fi address wins once it is known, so "mac" can change between an early call and a later
  // one.
  info->SetString(
      "mac", wifi_macs_.empty() ? FirstOf(mac_addresses_) : wifi_macs_.front());
  info->SetString("host", host_name_);
  // Before HardwareInfo has answered, this is a single space, not an empty string.
  info->SetString("baseBoardInfo",
                  hardware_manufacturer_ + " " + hardware_model_);
  info->SetInt("totalVideoMemory", total_video_memory_mb_);
  info->SetInt("freeVideoMemory", free_video_memory_mb_);
  // The list is filled before this call because the dictionary takes it over, after which
  // |display_types| must not be used.
  info->SetList("displayType", display_types);
  info->SetString("accountName", account_name_);
  info->SetString("ssid", FirstOf(wifi_ssids_));
  info->SetString("cpuId", cpu_id_);
  info->SetString("cpuType", cpu_vendor_);
  return info;
}

void TavriSysInfo::ReportLogin(const std::string& login_token) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  UsageReport report = BaseReport();
  // |user_number| and |user_role| stay unset: the query builder writes "0" for the number and
  // leaves the role out for this kind.
  report.kind = UsageReport::Kind::kLogin;
  report.login_token = login_token;
  SendReport(BuildUsageReportQuery(report), {});
}

void TavriSysInfo::ReportEnterRoom(const std::string& login_token,
                                   const std::string& user_number,
                                   const int& user_role,
                                   const std::string& login_url) {
  REQUIRE_RUNNER_THREAD(task_runner_);
  UsageReport report = BaseReport();
  report.kind = UsageReport::Kind::kEnterRoom;
  report.login_token = login_token;
  report.user_number = user_number;
  report.user_role = user_role;
  report.login_url = login_url;
  const std::string query = BuildUsageReportQuery(report);

  // Only the logged address is masked: LoggedReportUrl works on its own copy, and |query| was
  // built beforehand with the real values.
  FileLogger::Instance()->LogLong(
      4, "%s",
      LoggedReportUrl(AppSettings::Get()->GetUrl(AppSettings::kStatisticsHost),
                      kReportPath, report)
          .c_str());

  // The form repeats three facts of the query. The address is encoded here for the form, apart
  // from the encoding that the query builder does.
  const std::string encoded_url = CefURIEncode(login_url, false).ToString();
  SendReport(query, {{"url", encoded_url},
                     {"user_number", user_number},
                     {"user_role", std::to_string(user_role)}});
}

std::string TavriSysInfo::GetDeviceID() {
  Fetch();
  std::lock_guard<std::mutex> lock(mutex_);
  return device_id_;
}

// Comes from the general address list and ignores the Wi-Fi one, so it can differ from the "mac"
// of GetSystemInfo.
std::string TavriSysInfo::GetMacAddr() {
  Fetch();
  std::lock_guard<std::mutex> lock(mutex_);
  return FirstOf(mac_addresses_);
}

std::string TavriSysInfo::GetHostName() {
  Fetch();
  std::lock_guard<std::mutex> lock(mutex_);
  return host_name_;
}

std::string TavriSysInfo::GetOsName() {
  return UnknownIfEmpty(os_name_);
}

std::string TavriSysInfo::GetOsVersion() {
  return UnknownIfEmpty(os_version_);
}

std::string TavriSysInfo::GetCpuBrand() {
  return UnknownIfEmpty(cpu_brand_);
}

std::string TavriSysInfo::GetSystemArch() {
  return UnknownIfEmpty(os_architecture_);
}

std::string TavriSysInfo::GetCpuArch() {
  return UnknownIfEmpty(cpu_architecture_);
}

// Replaces both values under the lock, so a reader does not see a new manufacturer beside an old
// model.
void TavriSysInfo::HardwareInfo(const CefString& manufacturer,
                                const CefString& model) {
  std::lock_guard<std::mutex> lock(mutex_);
  hardware_manufacturer_ = manufacturer.ToString();
  hardware_model_ = model.ToString();
}

void TavriSysInfo::WifiMacDataReady(const std::vector<CefString>& macs,
                                    const std::vector<CefString>& ssids) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Appends, so a second callback extends the lists and duplicates stay; the front entry, the one
  // handed out, remains the first received.
  for (const std::string& mac : ToStrings(macs))
    wifi_macs_.push_back(mac);
  for (const std::string& ssid : ToStrings(ssids))
    wifi_ssids_.push_back(ssid);
  // Reads the members directly because the lock is held; the public getters would try to take it
  // again.
  TAVRI_LOG(
      "os_name:%s, os_version:%s, host_name:%s, hw_manufacture:%s, "
      "hw_model:%s, device_id:%s, cpu_vender:%s, cpu_brand:%s, wifi_mac:%s, "
      "wifi_ssid:%s",
      os_name_.c_str(), os_version_.c_str(), host_name_.c_str(),
      hardware_manufacturer_.c_str(), hardware_model_.c_str(),
      device_id_.c_str(), cpu_vendor_.c_str(), cpu_brand_.c_str(),
      FirstOf(wifi_macs_).c_str(), FirstOf(wifi_ssids_).c_str());
}

UsageReport TavriSysInfo::BaseReport() {
  Fetch();
  UsageReport report;
  report.partner_id = AppSettings::Get()->PartnerId();
  report.time_ms = NowMs();
  report.pc_version =
      std::string(build_config::kVersion) + build_config::kBuildSuffix;
  report.info_type = build_config::kReportInfoType;
  // Taken after Fetch and the settings calls, and held for the whole copy, so the facts in one
  // report belong together.
  std::lock_guard<std::mutex> lock(mutex_);
  report.host_name = host_name_;
  report.first_mac = FirstOf(mac_addresses_);
  report.os_name = os_name_;
  report.os_version = os_version_;
  report.cpu_brand = cpu_brand_;
  report.total_memory_mb = total_memory_mb_;
  report.free_memory_mb = free_memory_mb_;
  report.sys_manufacturer = system_manufacturer_;
  report.hardware_manufacturer = hardware_manufacturer_;
  report.hardware_model_name = hardware_model_name_;
  report.processors = processors_;
  report.gpu_name = gpu_name_;
  return report;
}

void TavriSysInfo::SendReport(const std::string& query,
                              client::tavri::TavriCurl::FormFields fields) {
  // An empty host means the report is dropped with a log line; it is not kept for a later try.
  const std::string base =
      AppSettings::Get()->GetUrl(AppSettings::kStatisticsHost);
  if (base.empty()) {
    TAVRI_LOG("no statistics host, report not sent");
    return;
  }
  // |query| already begins with "?", so the three parts join without a separator.
  CefPostTask(TID_FILE_BACKGROUND,
              base::BindOnce(&SendOnThisThread, base + kReportPath + query,
                             std::move(fields)));
}

// |value| must be a reference to a member: it is read only after Fetch has filled it and under the
// lock. Passed by value, it would be copied before both, and the first call could answer "unknown"
// for a known fact.
std::string TavriSysInfo::UnknownIfEmpty(const std::string& value) {
  Fetch();
  std::lock_guard<std::mutex> lock(mutex_);
  return value.empty() ? kUnknown : value;
}

}  // namespace client::browser::tavri
