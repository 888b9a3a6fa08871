// The processor's identification as one text: two 32-bit values, each as
// eight upper-case hexadecimal digits.
//
// Threading: any thread.
#ifndef SYSINFO_CPU_ID_H_
#define SYSINFO_CPU_ID_H_

#include <cstdint>
#include <string>

namespace client::browser::tavri {

// "%08X%08X" of |high| then |low|.
std::string FormatCpuId(uint32_t high, uint32_t low);

// On x86, EDX then EAX of CPUID leaf 1 (feature flags, then family, model
// and stepping), the form other tools show as the processor id. On ARM64,
// the main id register (MIDR_EL1 of the first processor, as the kernel
// shows it), upper half first. Empty where neither is available.
std::string GetCpuId();

}  // namespace client::browser::tavri

#endif  // SYSINFO_CPU_ID_H_
