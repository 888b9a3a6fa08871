/*
 * Walks the system's interface list, keeps the link-layer entries with Ethernet-type addresses and
 * probes each one's folder for marks of hardware and Wi-Fi. Callers may filter the resulting
 * records before OrderedMacAddresses sorts them and reduces them to distinct address strings.
 */
#include "src/sysinfo/net_adapters.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr size_t kEthernetAddressLength = 6;

struct IfaddrsDeleter {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

bool Exists(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string FormatMac(const unsigned char* bytes, size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string mac;
  bool any = false;
  for (size_t i = 0; i < length; ++i) {
    if (i > 0)
      mac += ':';
    // High half first: byte 0x0a gives "0a".
    mac += kHex[bytes[i] >> 4];
    mac += kHex[bytes[i] & 0xF];
    any = any || bytes[i] != 0;
  }
  return any ? mac : std::string();
}

std::vector<NetAdapter> ListNetAdapters(const std::string& net_folder) {
  std::vector<NetAdapter> adapters;
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0)
    return adapters;
  // Frees the list on every way out from here. The entries point into it, so what an adapter keeps
  // is copied.
  std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);
  for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
    // getifaddrs gives one entry per address, and ifa_addr may be null. Only the AF_PACKET entry
    // carries the hardware address; the IPv4 and IPv6 entries of the same interface are skipped.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET ||
        (entry->ifa_flags & IFF_LOOPBACK)) {
      continue;
    }
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    if (link->sll_hatype != ARPHRD_ETHER ||
        link->sll_halen != kEthernetAddressLength) {
      continue;
    }
    NetAdapter adapter;
    adapter.name = entry->ifa_name;
    adapter.index = static_cast<unsigned>(link->sll_ifindex);
    adapter.mac = FormatMac(link->sll_addr, link->sll_halen);
    const std::string folder = net_folder + "/" + adapter.name;
    adapter.hardware = Exists(folder + "/device");
    adapter.wireless =
        Exists(folder + "/wireless") || Exists(folder + "/phy80211");
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

std::vector<std::string> OrderedMacAddresses(std::vector<NetAdapter> adapters) {
  // Sorting comes before duplicates are dropped, so an address shared by a bridge and its hardware
  // port keeps the port's earlier place.
  std::stable_sort(adapters.begin(), adapters.end(),
                   [](const NetAdapter& a, const NetAdapter& b) {
                     if (a.hardware != b.hardware)
                       return a.hardware;
                     return a.index < b.index;
                   });
  std::vector<std::string> macs;
  std::set<std::string> seen;
  for (const NetAdapter& adapter : adapters) {
    if (!adapter.mac.empty() && seen.insert(adapter.mac).second)
      macs.push_back(adapter.mac);
  }
  return macs;
}
