// A description of the user's machine (processor, memory, disks, operating
// system, names, network addresses, device id), collected once and served to
// the page ("GetSystemInfo", "GetUserSystemInfo"), to the updater (getters)
// and to the statistics host as usage reports.
//
// Threading: Fetch, GetSystemInfo, ReportLogin and ReportEnterRoom run on
// the bridge's task thread (|task_runner|). The getters may be called from
// any thread except TID_UI and TID_IO (the first use may collect the facts).
// HardwareInfo and WifiMacDataReady come from the system-information service
// on its own thread. The members are guarded, so each reader sees whole
// values. Reports are sent on TID_FILE_BACKGROUND, one after another in the
// order they were made; nothing waits for them.
#ifndef SYSINFO_TAVRI_SYS_INFO_H_
#define SYSINFO_TAVRI_SYS_INFO_H_

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_ref_ptr.h"
#include "include/cef_sys_info.h"
#include "include/cef_task.h"
#include "include/cef_values.h"
#include "sysinfo/usage_report.h"

namespace client::browser::tavri {

class TavriSysInfo : public CefSysInfoCallback {
 public:
  // The path of the usage reports on the statistics host.
  static constexpr char kReportPath[] = "/video/info";

  explicit TavriSysInfo(CefRefPtr<CefTaskRunner> task_runner);
  TavriSysInfo(const TavriSysInfo&) = delete;
  TavriSysInfo& operator=(const TavriSysInfo&) = delete;

  // Collects the facts; the board and Wi-Fi facts follow later through the
  // callbacks. Only the first call does anything; the other operations call
  // it themselves when nothing was collected yet.
  void Fetch();

  // The description as the page receives it: "osVersion", "cpuInfo",
  // "totalPhysicalMemory", "freePhysicalMemory" (MB), "totalDiskSpace",
  // "freeDiskSpace" (GiB of "/"), "mac", "host", "baseBoardInfo",
  // "totalVideoMemory", "freeVideoMemory" (MB), "displayType" (list),
  // "accountName", "ssid", "cpuId", "cpuType".
  CefRefPtr<CefDictionaryValue> GetSystemInfo();

  // Sends the login report, with user number 0.
  void ReportLogin(const std::string& login_token);
  // Sends the enter-room report of the user the page named; |login_url| is
  // the login address that the main context holds (empty if none). Logs the
  // address, with the token and credentials in it masked.
  void ReportEnterRoom(const std::string& login_token,
                       const std::string& user_number,
                       const int& user_role,
                       const std::string& login_url);

  std::string GetDeviceID();
  // The first MAC address, or empty.
  std::string GetMacAddr();
  std::string GetHostName();
  // These answer "unknown" where the system told nothing.
  std::string GetOsName();
  std::string GetOsVersion();
  std::string GetCpuBrand();
  // The operating system's and this process's architecture.
  std::string GetSystemArch();
  std::string GetCpuArch();

  // CefSysInfoCallback:
  void HardwareInfo(const CefString& manufacturer,
                    const CefString& model) override;
  void WifiMacDataReady(const std::vector<CefString>& macs,
                        const std::vector<CefString>& ssids) override;

 private:
  ~TavriSysInfo() override = default;

  // The report's facts, from the members.
  UsageReport BaseReport();
  // Sends |query| on TID_FILE_BACKGROUND with |fields| as its form.
  void SendReport(const std::string& query,
                  std::list<std::pair<std::string, std::string>> fields);
  std::string UnknownIfEmpty(const std::string& value);

  const CefRefPtr<CefTaskRunner> task_runner_;
  std::once_flag fetch_once_;
  std::mutex mutex_;

  CefRefPtr<CefSysInfo> sys_info_;
  int processors_ = 0;
  int total_memory_mb_ = 0;
  int free_memory_mb_ = 0;
  int64_t total_disk_gb_ = 0;
  int64_t free_disk_gb_ = 0;
  std::string hardware_model_name_;
  std::string os_name_;
  std::string os_version_;
  std::string host_name_;
  std::string account_name_;
  std::string hardware_manufacturer_;
  std::string hardware_model_;
  std::string device_id_;
  std::vector<std::string> mac_addresses_;
  std::string cpu_vendor_;
  std::string cpu_brand_;
  std::string cpu_id_;
  std::vector<std::string> wifi_macs_;
  std::vector<std::string> wifi_ssids_;
  // Not told by Linux; sent empty.
  std::string system_manufacturer_;
  std::string gpu_name_;
  std::string os_architecture_;
  std::string cpu_architecture_;
  int total_video_memory_mb_ = 0;
  int free_video_memory_mb_ = 0;
  std::vector<std::string> display_types_;

  IMPLEMENT_REFCOUNTING(TavriSysInfo);
};

}  // namespace client::browser::tavri

#endif  // SYSINFO_TAVRI_SYS_INFO_H_
