// Facts about the machine the client runs on: processors, memory, disks,
// operating system, names and network adapters.
//
// A value the system does not tell stays empty (texts) or 0 (numbers).
// Sources on Linux: sysconf, statvfs, /proc/cpuinfo, /etc/os-release (else
// /usr/lib/os-release), uname, gethostname, getifaddrs and the kernel's
// device tables under /sys (DMI names, network adapters); the names of the
// Wi-Fi networks come from NetworkManager on the system bus when it runs.
//
// Threading: every method may be called from any thread. The callback's
// methods run later on the platform's TID_FILE_BACKGROUND thread.
#ifndef PLATFORM_INCLUDE_CEF_SYS_INFO_H_
#define PLATFORM_INCLUDE_CEF_SYS_INFO_H_

#include <cstdint>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefSysInfoCallback : public virtual CefBaseRefCounted {
 public:
  // The main board's maker and name (DMI board vendor and board name).
  virtual void HardwareInfo(const CefString& manufacturer,
                            const CefString& model) = 0;
  // The MAC addresses of the Wi-Fi adapters (lower-case "aa:bb:..."), and
  // the names (SSIDs) of the networks that they are connected to.
  virtual void WifiMacDataReady(const std::vector<CefString>& macs,
                                const std::vector<CefString>& ssids) = 0;
};

class CefSysInfo : public virtual CefBaseRefCounted {
 public:
  // |callback| receives the answers of GetHardwareInfo. The service holds
  // it until GetHardwareInfo hands it to the look-up, which drops it after
  // answering; so a callback that holds the service makes no lasting cycle.
  static CefRefPtr<CefSysInfo> Create(CefRefPtr<CefSysInfoCallback> callback);

  // Processors online.
  virtual int NumberOfProcessors() = 0;
  // Installed physical memory, MB (2^20 bytes).
  virtual int AmountOfPhysicalMemoryMB() = 0;
  // Size, and space free for an ordinary user, of the file system that
  // holds |path|, in bytes.
  virtual int64_t AmountOfTotalDiskSpace(const CefString& path) = 0;
  virtual int64_t AmountOfFreeDiskSpace(const CefString& path) = 0;
  // The machine's product name (DMI product name), e.g. "ThinkPad X1".
  virtual CefString HardwareModelName() = 0;
  // Looks up, on TID_FILE_BACKGROUND, the main board and the Wi-Fi
  // adapters, then calls HardwareInfo and WifiMacDataReady, each once.
  // Only the first call does anything.
  virtual void GetHardwareInfo() = 0;
  // The distribution's name and version ("Debian GNU/Linux", "12").
  virtual CefString OperatingSystemName() = 0;
  virtual CefString OperatingSystemVersion() = 0;
  // The kernel's machine name ("x86_64", "aarch64").
  virtual CefString OperatingSystemArchitecture() = 0;
  // The architecture this process was built for, named the same way.
  virtual CefString ProcessCPUArchitecture() = 0;
  // The processor's maker ("GenuineIntel") and model name.
  virtual CefString CPUVender() = 0;
  virtual CefString CPUBrand() = 0;
  virtual CefString HostName() = 0;
  // The MAC addresses of the Ethernet-type adapters (Wi-Fi included, the
  // loopback excluded), lower-case "aa:bb:cc:dd:ee:ff", each once: those of
  // hardware devices first, then virtual ones, each group in the kernel's
  // interface order. Replaces the contents of |addresses|.
  virtual void GetMacAddresses(std::vector<CefString>& addresses) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_SYS_INFO_H_
