// CefSysInfo of cef_sys_info.h.
//
// Threading: any thread; the look-up of GetHardwareInfo runs on
// TID_FILE_BACKGROUND, and so do the callback's calls.
#ifndef PLATFORM_SRC_SYSINFO_SYS_INFO_IMPL_H_
#define PLATFORM_SRC_SYSINFO_SYS_INFO_IMPL_H_

#include <mutex>

#include "include/cef_sys_info.h"

class CefSysInfoImpl : public CefSysInfo {
 public:
  explicit CefSysInfoImpl(CefRefPtr<CefSysInfoCallback> callback);
  CefSysInfoImpl(const CefSysInfoImpl&) = delete;
  CefSysInfoImpl& operator=(const CefSysInfoImpl&) = delete;

  // CefSysInfo:
  int NumberOfProcessors() override;
  int AmountOfPhysicalMemoryMB() override;
  int64_t AmountOfTotalDiskSpace(const CefString& path) override;
  int64_t AmountOfFreeDiskSpace(const CefString& path) override;
  CefString HardwareModelName() override;
  void GetHardwareInfo() override;
  CefString OperatingSystemName() override;
  CefString OperatingSystemVersion() override;
  CefString OperatingSystemArchitecture() override;
  CefString ProcessCPUArchitecture() override;
  CefString CPUVender() override;
  CefString CPUBrand() override;
  CefString HostName() override;
  void GetMacAddresses(std::vector<CefString>& addresses) override;

 private:
  ~CefSysInfoImpl() override = default;

  std::mutex mutex_;
  // Until GetHardwareInfo hands it to its look-up.
  CefRefPtr<CefSysInfoCallback> callback_;

  IMPLEMENT_REFCOUNTING(CefSysInfoImpl);
};

#endif  // PLATFORM_SRC_SYSINFO_SYS_INFO_IMPL_H_
