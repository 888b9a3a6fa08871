/*
 * Answers questions about the processor, memory, disks, system and network through system calls
 * and the helpers of this folder. Apart from the compiled-in process architecture, the getters
 * query the system anew on each call; failed numbers come back as 0 and failed texts as empty.
 * GetHardwareInfo works differently: it takes the callback out under the lock and posts
 * LookUpHardware to a background thread, which reports the board first and the Wi-Fi data second.
 */
#include "src/sysinfo/sys_info_impl.h"

#include <limits.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "include/base/cef_bind.h"
#include "include/cef_task.h"
#include "src/sysinfo/cpu_names.h"
#include "src/sysinfo/dmi_names.h"
#include "src/sysinfo/net_adapters.h"
#include "src/sysinfo/os_release.h"
#include "src/sysinfo/wifi_networks.h"

namespace {

constexpr int64_t kBytesPerMB = 1 << 20;

// The architecture names of the kernel's machine field (uname -m).
constexpr char kProcessArchitecture[] =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__i386__)
    "i686";
#elif defined(__aarch64__)
    "aarch64";
#elif defined(__arm__)
    "armv7l";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    "ppc64le";
#elif defined(__s390x__)
    "s390x";
#else
    "";
#endif

bool FileSystemOf(const CefString& path, struct statvfs& info) {
  const std::string utf8 = path.ToString();
  // |info| holds a result only when this returns true.
  return !utf8.empty() && statvfs(utf8.c_str(), &info) == 0;
}

std::vector<CefString> ToCefStrings(const std::vector<std::string>& texts) {
  return {texts.begin(), texts.end()};
}

void LookUpHardware(CefRefPtr<CefSysInfoCallback> callback) {
  const DmiNames dmi = ReadDmiNames();
  // Reported before the Wi-Fi look-up, which may block on the bus.
  callback->HardwareInfo(dmi.board_vendor, dmi.board_name);

  std::vector<NetAdapter> wireless;
  for (NetAdapter& adapter : ListNetAdapters()) {
    if (adapter.wireless)
      wireless.push_back(std::move(adapter));
  }
  // The two lists are not parallel: the addresses are those of all wireless adapters, connected or
  // not, while the names come only from connected ones.
  callback->WifiMacDataReady(
      ToCefStrings(OrderedMacAddresses(std::move(wireless))),
      ToCefStrings(ConnectedWifiNetworks()));
}

}  // namespace

// static
CefRefPtr<CefSysInfo> CefSysInfo::Create(
    CefRefPtr<CefSysInfoCallback> callback) {
  return new CefSysInfoImpl(std::move(callback));
}

CefSysInfoImpl::CefSysInfoImpl(CefRefPtr<CefSysInfoCallback> callback)
    : callback_(std::move(callback)) {}

int CefSysInfoImpl::NumberOfProcessors() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<int>(count) : 0;
}

int CefSysInfoImpl::AmountOfPhysicalMemoryMB() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0)
    return 0;
  // Widened to 64 bits before multiplying, since long has 32 bits on some targets. For example,
  // 4194304 pages of 4096 bytes are 17179869184 bytes, which gives 16384.
  return static_cast<int>(static_cast<int64_t>(pages) * page_size /
                          kBytesPerMB);
}

int64_t CefSysInfoImpl::AmountOfTotalDiskSpace(const CefString& path) {
  struct statvfs info = {};
  if (!FileSystemOf(path, info))
    return 0;
  // f_blocks counts units of f_frsize, not of f_bsize.
  return static_cast<int64_t>(info.f_blocks) *
         static_cast<int64_t>(info.f_frsize);
}

int64_t CefSysInfoImpl::AmountOfFreeDiskSpace(const CefString& path) {
  struct statvfs info = {};
  if (!FileSystemOf(path, info))
    return 0;
  // What an ordinary user may still write; the reserve is root's.
  return static_cast<int64_t>(info.f_bavail) *
         static_cast<int64_t>(info.f_frsize);
}

CefString CefSysInfoImpl::HardwareModelName() {
  return ReadDmiNames().product_name;
}

void CefSysInfoImpl::GetHardwareInfo() {
  CefRefPtr<CefSysInfoCallback> callback;
  {
    // Of several calls, even concurrent ones, one gets the callback and the others find it null
    // and return. The lock is released before the task is posted.
    std::lock_guard<std::mutex> lock(mutex_);
    callback = std::move(callback_);
  }
  if (!callback)
    return;
  CefPostTask(TID_FILE_BACKGROUND,
              base::BindOnce(&LookUpHardware, std::move(callback)));
}

CefString CefSysInfoImpl::OperatingSystemName() {
  return ReadOsRelease().name;
}

CefString CefSysInfoImpl::OperatingSystemVersion() {
  return ReadOsRelease().version;
}

CefString CefSysInfoImpl::OperatingSystemArchitecture() {
  struct utsname name = {};
  if (uname(&name) != 0)
    return {};
  // This is the kernel's architecture, which can differ from the process's: a 32-bit x86 build on
  // a 64-bit kernel can get "x86_64" here and "i686" from ProcessCPUArchitecture.
  return std::string(name.machine);
}

CefString CefSysInfoImpl::ProcessCPUArchitecture() {
  return kProcessArchitecture;
}

CefString CefSysInfoImpl::CPUVender() {
  return ReadCpuNames().vendor;
}

CefString CefSysInfoImpl::CPUBrand() {
  return ReadCpuNames().brand;
}

CefString CefSysInfoImpl::HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The zeroed array and the byte held back keep the name terminated even if it is cut short.
  if (gethostname(name, sizeof(name) - 1) != 0)
    return {};
  return std::string(name);
}

void CefSysInfoImpl::GetMacAddresses(std::vector<CefString>& addresses) {
  addresses = ToCefStrings(OrderedMacAddresses(ListNetAdapters()));
}
