/*
 * Reads two 32-bit identification values from the processor, or from the kernel on ARM64, and
 * joins them into 16 hexadecimal digits. The source is chosen at compile time, and a failed read
 * gives an empty string.
 */
#include "sysinfo/cpu_id.h"

#include <cstdio>
#include <cstdlib>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "util/file_util.h"

namespace client::browser::tavri {
namespace {

#if defined(__aarch64__)
constexpr char kMidrFile[] =
    "/sys/devices/system/cpu/cpu0/regs/identification/midr_el1";
#endif

}  // namespace

std::string FormatCpuId(uint32_t high, uint32_t low) {
  // Sixteen digits and the terminator; 0x1 and 0xAB give "00000001000000AB".
  char text[17];
  snprintf(text, sizeof(text), "%08X%08X", high, low);
  return text;
}

std::string GetCpuId() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned int eax = 0;
  unsigned int ebx = 0;
  unsigned int ecx = 0;
  unsigned int edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
    return {};
  return FormatCpuId(edx, eax);
#elif defined(__aarch64__)
  std::string text;
  if (!file_util::ReadFileToString(kMidrFile, &text, 64))
    return {};
  char* end = nullptr;
  const unsigned long long midr = std::strtoull(text.c_str(), &end, 16);
  // No digits were parsed. Base 16 also accepts a leading "0x".
  if (end == text.c_str())
    return {};
  return FormatCpuId(static_cast<uint32_t>(midr >> 32),
                     static_cast<uint32_t>(midr));
#else
  return {};
#endif
}

}  // namespace client::browser::tavri
