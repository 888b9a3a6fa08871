// The names the firmware gives the machine (DMI/SMBIOS), from the kernel's
// table under /sys/class/dmi/id. The files read here are readable by every
// user; machines without DMI (many ARM boards) have none of them.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_SYSINFO_DMI_NAMES_H_
#define PLATFORM_SRC_SYSINFO_DMI_NAMES_H_

#include <string>

struct DmiNames {
  std::string board_vendor;
  std::string board_name;
  std::string product_name;
};

inline constexpr char kDmiFolder[] = "/sys/class/dmi/id";

// The names in |folder|; a name whose file is missing or unreadable stays
// empty.
DmiNames ReadDmiNames(const std::string& folder = kDmiFolder);

#endif  // PLATFORM_SRC_SYSINFO_DMI_NAMES_H_
