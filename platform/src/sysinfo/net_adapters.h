// The machine's Ethernet-type network adapters (Wi-Fi ones included) and
// their MAC addresses, from getifaddrs, with what the kernel's device table
// under /sys/class/net tells about each.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_SYSINFO_NET_ADAPTERS_H_
#define PLATFORM_SRC_SYSINFO_NET_ADAPTERS_H_

#include <cstddef>
#include <string>
#include <vector>

struct NetAdapter {
  std::string name;  // "eth0", "wlp2s0"
  unsigned index = 0;
  std::string mac;  // lower-case "aa:bb:cc:dd:ee:ff"
  // Backed by a hardware device, not a bridge, tunnel or container link.
  bool hardware = false;
  bool wireless = false;
};

inline constexpr char kNetFolder[] = "/sys/class/net";

// "aa:bb:..." of |length| bytes; empty when every byte is 0 (no address).
std::string FormatMac(const unsigned char* bytes, size_t length);

// The adapters with a 6-byte hardware address, the loopback left out; their
// hardware and wireless flags from |net_folder|.
std::vector<NetAdapter> ListNetAdapters(
    const std::string& net_folder = kNetFolder);

// The addresses of |adapters|, each once: hardware adapters first, then the
// others, each group by interface index.
std::vector<std::string> OrderedMacAddresses(std::vector<NetAdapter> adapters);

#endif  // PLATFORM_SRC_SYSINFO_NET_ADAPTERS_H_
