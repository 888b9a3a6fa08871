// The processor's maker and model name, as the kernel lists them in
// /proc/cpuinfo (on x86 it copies them from CPUID).
//
// Threading: any thread.
#ifndef PLATFORM_SRC_SYSINFO_CPU_NAMES_H_
#define PLATFORM_SRC_SYSINFO_CPU_NAMES_H_

#include <string>
#include <string_view>

struct CpuNames {
  std::string vendor;  // "vendor_id", e.g. "GenuineIntel"; empty elsewhere
  std::string brand;   // "model name", else the "Hardware" or "Processor" line
};

// Reads the text of a cpuinfo file: "key<tabs>: value" lines; the first
// occurrence of each key counts (all processors of a machine share them).
CpuNames ParseCpuinfo(std::string_view text);

// From /proc/cpuinfo; empty members when it cannot be read.
CpuNames ReadCpuNames();

#endif  // PLATFORM_SRC_SYSINFO_CPU_NAMES_H_
