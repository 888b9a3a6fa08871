// Video memory and the kinds of displays connected, as the kernel's graphics
// drivers (DRM) show them under /sys/class/drm. Drivers that keep their
// memory figures to themselves (most but amdgpu) give 0; a machine without
// DRM outputs (a virtual X server) has no display kinds.
//
// Threading: any thread except TID_UI and TID_IO (it reads files).
#ifndef SYSINFO_GPU_FACTS_H_
#define SYSINFO_GPU_FACTS_H_

#include <string>
#include <vector>

namespace client::browser::tavri {

struct GpuFacts {
  int total_video_memory_mb = 0;
  int free_video_memory_mb = 0;
  // One entry per connected output, by output name: its connector kind as
  // the kernel names it ("eDP", "HDMI-A", "DP", "DVI-D", "VGA"...).
  std::vector<std::string> display_types;
};

inline constexpr char kDrmFolder[] = "/sys/class/drm";

// Memory summed over the cards of |drm_folder| ("cardN/device/
// mem_info_vram_total" and "..._used", in bytes); the display kinds of its
// "cardN-<kind>-<index>" outputs whose "status" reads "connected".
GpuFacts ReadGpuFacts(const std::string& drm_folder = kDrmFolder);

}  // namespace client::browser::tavri

#endif  // SYSINFO_GPU_FACTS_H_
