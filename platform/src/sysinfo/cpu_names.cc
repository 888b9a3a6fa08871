/*
 * Splits cpuinfo text into a map of keys and values and picks the vendor and brand from it.
 * Parsing is apart from reading, so the parser takes any text handed to it.
 */
#include "src/sysinfo/cpu_names.h"

#include <map>

#include "src/sysinfo/system_files.h"

namespace {

constexpr char kCpuinfoFile[] = "/proc/cpuinfo";

}  // namespace

CpuNames ParseCpuinfo(std::string_view text) {
  std::map<std::string, std::string, std::less<>> values;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view()
                                         : text.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    // emplace leaves a key that is already there alone, so the first processor's block wins. A
    // value may itself hold colons, as only the first one splits the line.
    values.emplace(std::string(TrimBlanks(line.substr(0, colon))),
                   std::string(TrimBlanks(line.substr(colon + 1))));
  }
  auto first_of = [&values](std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
      auto it = values.find(key);
      // An empty value counts as missing, so the next key gets its turn.
      if (it != values.end() && !it->second.empty())
        return it->second;
    }
    return std::string();
  };
  // Older ARM kernels name the chip in "Hardware" or "Processor" instead.
  return {first_of({"vendor_id"}),
          first_of({"model name", "Hardware", "Processor"})};
}

CpuNames ReadCpuNames() {
  return ParseCpuinfo(ReadSystemFile(kCpuinfoFile));
}
