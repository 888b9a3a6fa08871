/*
 * Turns a folder of DRM entries into summed video memory and a list of connected display kinds.
 * ReadGpuFacts sorts the entry names, then treats each as a card, which adds to the byte sums, or
 * as an output, which adds its kind if connected. A value file that cannot be read counts as 0 or
 * as empty text.
 */
#include "sysinfo/gpu_facts.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "util/file_util.h"

namespace client::browser::tavri {
namespace {

constexpr int64_t kBytesPerMB = 1 << 20;
constexpr size_t kMaxValueSize = 256;
constexpr std::string_view kCardPrefix = "card";

std::string ReadValue(const std::filesystem::path& path) {
  std::string text;
  if (!file_util::ReadFileToString(path.string(), &text, kMaxValueSize))
    return {};
  // Kernel value files usually end with a newline, which would make the comparison with
  // "connected" fail.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.pop_back();
  return text;
}

int64_t ReadBytes(const std::filesystem::path& path) {
  const std::string text = ReadValue(path);
  // Demanding a leading digit keeps out signs: strtoull would turn "-1" into a huge value.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
    return 0;
  return static_cast<int64_t>(std::strtoull(text.c_str(), nullptr, 10));
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

// "card0" → true; "card0-HDMI-A-1", "renderD128" → false.
bool IsCard(std::string_view name) {
  return name.substr(0, kCardPrefix.size()) == kCardPrefix &&
         IsDigits(name.substr(kCardPrefix.size()));
}

// The kind of the output "card0-HDMI-A-1" ("HDMI-A"); empty for other names.
std::string OutputKind(std::string_view name) {
  if (name.substr(0, kCardPrefix.size()) != kCardPrefix)
    return {};
  // The first dash ends the card number and the last one starts the index, so the kind may hold
  // dashes itself: in "card0-HDMI-A-1" they are at 5 and 12, leaving the six characters from 6.
  const size_t dash = name.find('-');
  const size_t last_dash = name.rfind('-');
  if (dash == std::string_view::npos || last_dash <= dash ||
      !IsDigits(name.substr(kCardPrefix.size(), dash - kCardPrefix.size())) ||
      !IsDigits(name.substr(last_dash + 1))) {
    return {};
  }
  return std::string(name.substr(dash + 1, last_dash - dash - 1));
}

int ToMB(int64_t bytes) {
  return static_cast<int>(bytes / kBytesPerMB);
}

}  // namespace

GpuFacts ReadGpuFacts(const std::string& drm_folder) {
  namespace fs = std::filesystem;
  GpuFacts facts;
  std::vector<std::string> names;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  std::error_code ec;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(drm_folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting gives |display_types| a repeatable order.
  std::sort(names.begin(), names.end());

  int64_t total = 0;
  int64_t used = 0;
  for (const std::string& name : names) {
    const fs::path folder = fs::path(drm_folder) / name;
    if (IsCard(name)) {
      const int64_t card_total =
          ReadBytes(folder / "device/mem_info_vram_total");
      total += card_total;
      // Usage counts only for cards that told their total, or it would eat into the free memory of
      // the others.
      if (card_total > 0)
        used += ReadBytes(folder / "device/mem_info_vram_used");
      continue;
    }
    std::string kind = OutputKind(name);
    if (!kind.empty() && ReadValue(folder / "status") == "connected")
      facts.display_types.push_back(std::move(kind));
  }
  facts.total_video_memory_mb = ToMB(total);
  // The two figures are read at different moments, so the difference is kept from going below
  // zero.
  facts.free_video_memory_mb = ToMB(std::max<int64_t>(total - used, 0));
  return facts;
}

}  // namespace client::browser::tavri
