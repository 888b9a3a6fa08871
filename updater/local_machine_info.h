// The machine facts of an update check read from Linux itself: the machine
// id, the first network interface's hardware address, the host name,
// os-release, /proc/cpuinfo and uname. Each is read once, at first use.
//
// Threading: as UpdateMachineInfo; the first reads are serialised.
#ifndef UPDATER_LOCAL_MACHINE_INFO_H_
#define UPDATER_LOCAL_MACHINE_INFO_H_

#include <mutex>
#include <string>

#include "updater/update_machine_info.h"

namespace client::browser::tavri {

class LocalMachineInfo : public UpdateMachineInfo {
 public:
  LocalMachineInfo() = default;
  LocalMachineInfo(const LocalMachineInfo&) = delete;
  LocalMachineInfo& operator=(const LocalMachineInfo&) = delete;

  std::string GetDeviceID() override;
  std::string GetMacAddr() override;
  std::string GetHostName() override;
  std::string GetOsName() override;
  std::string GetOsVersion() override;
  std::string GetCpuBrand() override;
  std::string GetSystemArch() override;
  std::string GetCpuArch() override;

  // The architecture names the service knows for a uname machine name:
  // "aarch64" is "arm64", "i686" and its kin are "x86"; others unchanged.
  static std::string ArchName(const std::string& machine);
  // The value of |key| in os-release text (quotes removed); empty if none.
  static std::string OsReleaseValue(const std::string& text,
                                    const std::string& key);

 private:
  ~LocalMachineInfo() override = default;
  void Read();

  std::once_flag read_once_;
  std::string device_id_;
  std::string mac_;
  std::string host_name_;
  std::string os_name_;
  std::string os_version_;
  std::string cpu_brand_;
  std::string system_arch_;

  IMPLEMENT_REFCOUNTING(LocalMachineInfo);
};

}  // namespace client::browser::tavri

#endif  // UPDATER_LOCAL_MACHINE_INFO_H_
