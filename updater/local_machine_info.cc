/*
 * Collects facts about the machine for update checks from system calls and small system files. The
 * getters, except GetCpuArch on the architectures it names, first call Read, which fills all the
 * fields in one go under a once flag and so also makes them visible to other threads. A source
 * that cannot be read leaves its field empty for the life of the object, because the read is not
 * repeated. The helpers above the class methods parse text and report "not found" as an empty
 * string.
 */
#include "updater/local_machine_info.h"

#include <ifaddrs.h>
#include <limits.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "util/regular_file.h"
#include "util/tavri_util.h"

namespace client::browser::tavri {
namespace {

// Upper limit of 1 MiB for one system file.
constexpr size_t kMaxSystemFile = 1 << 20;

// A file that cannot be read looks the same as an empty one, which Read uses to choose its
// fallback.
std::string ReadSmallFile(const std::string& path) {
  std::optional<tavri_util::RegularFileText> file =
      tavri_util::ReadRegularFile(path, kMaxSystemFile);
  return file ? std::move(file->text) : std::string();
}

std::string Trim(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos)
    return {};
  const size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

// The hardware address of the first interface that is not the loopback,
// as lower-case "aa:bb:cc:dd:ee:ff".
std::string FirstMacAddress() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return {};
  std::string mac;
  // The loop ends at the first address found, without an early return, so that the list is freed
  // below in every case.
  for (ifaddrs* entry = list; entry && mac.empty(); entry = entry->ifa_next) {
    // An interface may have no address at all, so the null test comes first. AF_PACKET entries are
    // the ones that carry a hardware address; the cast below relies on that.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET ||
        (entry->ifa_flags & IFF_LOOPBACK)) {
      continue;
    }
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    // Links such as tunnels can have an address of another length, which the six-byte format
    // cannot show.
    if (link->sll_halen != 6)
      continue;
    // Six pairs of digits, five colons and the terminating zero: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof(text), "%02x:%02x:%02x:%02x:%02x:%02x",
                  link->sll_addr[0], link->sll_addr[1], link->sll_addr[2],
                  link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
    mac = text;
  }
  freeifaddrs(list);
  return mac;
}

// Takes the first "model name" line, since the file repeats it for each processor: "model name :
// Some CPU" gives "Some CPU". Where the kernel writes no such line the result is empty.
std::string CpuBrandOf(const std::string& cpuinfo) {
  for (const std::string& line :
       tavri_util::SplitString(cpuinfo, "\n", /*split_all=*/true)) {
    if (line.rfind("model name", 0) != 0)
      continue;
    const size_t colon = line.find(':');
    if (colon != std::string::npos)
      return Trim(line.substr(colon + 1));
  }
  return {};
}

}  // namespace

// static
std::string LocalMachineInfo::ArchName(const std::string& machine) {
  if (machine == "aarch64" || machine == "arm64")
    return "arm64";
  if (machine == "i386" || machine == "i486" || machine == "i586" ||
      machine == "i686") {
    return "x86";
  }
  return machine;
}

// static
std::string LocalMachineInfo::OsReleaseValue(const std::string& text,
                                             const std::string& key) {
  // The "=" belongs to the prefix, so the key "VERSION" does not match a "VERSION_ID=" line.
  const std::string prefix = key + "=";
  for (const std::string& line :
       tavri_util::SplitString(text, "\n", /*split_all=*/true)) {
    if (line.rfind(prefix, 0) != 0)
      continue;
    std::string value = Trim(line.substr(prefix.size()));
    // Quotes go only as a matching pair: "'Some OS'" loses both, while a lone quote, being shorter
    // than two characters, stays.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

void LocalMachineInfo::Read() {
  std::call_once(read_once_, [this] {
    device_id_ = tavri_util::GetDeviceID();
    mac_ = FirstMacAddress();
    // The buffer starts as zeros and its last byte is kept from gethostname, so the name is
    // terminated even if it was cut.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof(host) - 1) == 0)
      host_name_ = host;
    std::string os_release = ReadSmallFile("/etc/os-release");
    // The second path is the standard place for the file when /etc has none.
    if (os_release.empty())
      os_release = ReadSmallFile("/usr/lib/os-release");
    os_name_ = OsReleaseValue(os_release, "NAME");
    os_version_ = OsReleaseValue(os_release, "VERSION_ID");
    cpu_brand_ = CpuBrandOf(ReadSmallFile("/proc/cpuinfo"));
    utsname names{};
    if (uname(&names) == 0)
      system_arch_ = ArchName(names.machine);
  });
}

std::string LocalMachineInfo::GetDeviceID() {
  Read();
  return device_id_;
}

std::string LocalMachineInfo::GetMacAddr() {
  Read();
  return mac_;
}

std::string LocalMachineInfo::GetHostName() {
  Read();
  return host_name_;
}

std::string LocalMachineInfo::GetOsName() {
  Read();
  return os_name_;
}

std::string LocalMachineInfo::GetOsVersion() {
  Read();
  return os_version_;
}

std::string LocalMachineInfo::GetCpuBrand() {
  Read();
  return cpu_brand_;
}

std::string LocalMachineInfo::GetSystemArch() {
  Read();
  return system_arch_;
}

// The architecture this program was built for, fixed at compile time. It can differ from
// GetSystemArch, as when an x86_64 build runs on an arm64 system, and the updater compares the
// two.
std::string LocalMachineInfo::GetCpuArch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#else
  // An architecture the service names no package for: as the system's.
  return GetSystemArch();
#endif
}

}  // namespace client::browser::tavri
