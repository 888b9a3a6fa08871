// The facts about the machine that an update check sends, so that the
// service offers a package this machine can run.
//
// Threading: the getters may be called from any thread but the UI thread
// (the first call may read the system).
#ifndef UPDATER_UPDATE_MACHINE_INFO_H_
#define UPDATER_UPDATE_MACHINE_INFO_H_

#include <string>

#include "include/cef_base_ref_counted.h"

namespace client::browser::tavri {

class UpdateMachineInfo : public CefBaseRefCounted {
 public:
  virtual std::string GetDeviceID() = 0;
  // The first MAC address, or empty.
  virtual std::string GetMacAddr() = 0;
  virtual std::string GetHostName() = 0;
  virtual std::string GetOsName() = 0;
  virtual std::string GetOsVersion() = 0;
  virtual std::string GetCpuBrand() = 0;
  // The operating system's architecture ("x86_64", "arm64", ...).
  virtual std::string GetSystemArch() = 0;
  // The architecture this process runs as.
  virtual std::string GetCpuArch() = 0;
};

}  // namespace client::browser::tavri

#endif  // UPDATER_UPDATE_MACHINE_INFO_H_
