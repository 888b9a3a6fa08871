/*
 * Checks the processor id in two ways: fixed number pairs against their expected text, and, on
 * x86, this machine's id against /proc/cpuinfo. The second splits the sixteen digits back into two
 * registers and decodes family, model and stepping as the kernel does, so the two sources can be
 * compared as text.
 */
#include "sysinfo/cpu_id.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/temp_home.h"

namespace client::browser::tavri {
namespace {

// The pair 0 and 1 pins the zero padding of both halves; unpadded, it would shrink to "01".
TEST(CpuIdTest, FormatsTwoValuesAsSixteenUpperCaseHexDigits) {
  struct Case {
    uint32_t high;
    uint32_t low;
    const char* text;
  } cases[] = {
      {0xBFEBFBFF, 0x000906EA, "BFEBFBFF000906EA"},
      {0x0, 0x1, "0000000000000001"},
      {0xFFFFFFFF, 0xFFFFFFFF, "FFFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatCpuId(c.high, c.low), c.text);
}

#if defined(__x86_64__) || defined(__i386__)
// The first processor's "key : value" lines of /proc/cpuinfo.
std::map<std::string, std::string> FirstProcessor() {
  std::map<std::string, std::string> values;
  std::istringstream in(test_support::ReadFile("/proc/cpuinfo"));
  // An empty line ends a processor's block, so reading stops before the second one.
  for (std::string line; std::getline(in, line) && !line.empty();) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::string key = line.substr(0, colon);
    // The kernel pads keys with tabs before the colon; untrimmed, lookups such as "cpu family"
    // would miss.
    key.erase(key.find_last_not_of(" \t") + 1);
    const size_t value_start = line.find_first_not_of(' ', colon + 1);
    values[key] =
        value_start == std::string::npos ? "" : line.substr(value_start);
  }
  return values;
}

TEST(CpuIdTest, IsFeatureFlagsThenSignatureOfThisProcessor) {
  const std::string id = GetCpuId();
  ASSERT_TRUE(std::regex_match(id, std::regex("[0-9A-F]{16}"))) << id;
  // The first eight digits are EDX, the last eight EAX: BFEBFBFF000906EA splits into 0xBFEBFBFF
  // and 0x000906EA.
  const uint32_t edx = std::stoul(id.substr(0, 8), nullptr, 16);
  const uint32_t eax = std::stoul(id.substr(8), nullptr, 16);

  // The kernel decodes the same signature and flags for /proc/cpuinfo.
  const auto cpu = FirstProcessor();
  ASSERT_TRUE(cpu.count("cpu family") && cpu.count("model") &&
              cpu.count("stepping") && cpu.count("flags"));
  const uint32_t family = (eax >> 8) & 0xF;
  // The extended family counts only when the base family is 15: 0x00800F11 gives 15 + 8 = 23.
  const uint32_t shown_family =
      family == 0xF ? family + ((eax >> 20) & 0xFF) : family;
  const uint32_t model = (eax >> 4) & 0xF;
  // The extended model supplies the high digit for families 6 and 15: 0x000906EA has family 6,
  // model 0xE and extended model 9, giving 0x9E, shown as 158.
  const uint32_t shown_model = (family == 0x6 || family == 0xF)
                                   ? (((eax >> 16) & 0xF) << 4) + model
                                   : model;
  EXPECT_EQ(std::to_string(shown_family), cpu.at("cpu family"));
  EXPECT_EQ(std::to_string(shown_model), cpu.at("model"));
  EXPECT_EQ(std::to_string(eax & 0xF), cpu.at("stepping"));
  // EDX bit 0: an FPU on chip, which the kernel lists as "fpu".
  const bool fpu =
      (" " + cpu.at("flags") + " ").find(" fpu ") != std::string::npos;
  // The spaces put around the list and the word above make "fpu" match only as a whole flag, also
  // at either end of the list.
  EXPECT_EQ((edx & 1u) != 0, fpu);
}
#endif

}  // namespace
}  // namespace client::browser::tavri
