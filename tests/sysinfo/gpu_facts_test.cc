#include "sysinfo/gpu_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/temp_home.h"

namespace client::browser::tavri {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  ASSERT_TRUE(test_support::WriteFile(path.string(), text)) << path;
}

// File reads are refused on the test's main thread, the UI thread.
GpuFacts Read(const std::string& folder) {
  GpuFacts facts;
  std::thread reader([&] { facts = ReadGpuFacts(folder); });
  reader.join();
  return facts;
}

TEST(GpuFactsTest, SumsCardMemoryAndListsConnectedOutputsByName) {
  test_support::TempDir drm;
  const fs::path root(drm.path());
  // An amdgpu card that tells its memory, with three outputs.
  Write(root / "card0/device/mem_info_vram_total", "8589934592\n");
  Write(root / "card0/device/mem_info_vram_used", "1073741824\n");
  Write(root / "card0-eDP-1/status", "connected\n");
  Write(root / "card0-HDMI-A-1/status", "disconnected\n");
  Write(root / "card0-DP-2/status", "connected\n");
  // A second card that keeps its memory to itself, one output in use.
  fs::create_directories(root / "card1/device");
  Write(root / "card1-DVI-D-1/status", "connected\n");
  Write(root / "card1-VGA-1/status", "unknown\n");
  // Nodes that are neither cards nor outputs.
  Write(root / "renderD128/dev", "226:128\n");
  Write(root / "version", "drm 1.1.0 20060810\n");

  const GpuFacts facts = Read(drm.path());
  EXPECT_EQ(facts.total_video_memory_mb, 8192);
  EXPECT_EQ(facts.free_video_memory_mb, 7168);
  EXPECT_EQ(facts.display_types,
            (std::vector<std::string>{"DP", "eDP", "DVI-D"}));
}

TEST(GpuFactsTest, NothingToldGivesZerosAndNoDisplays) {
  test_support::TempDir drm;
  for (const std::string& folder :
       {drm.path() + "/missing", drm.path()}) {  // absent, then empty
    const GpuFacts facts = Read(folder);
    EXPECT_EQ(facts.total_video_memory_mb, 0) << folder;
    EXPECT_EQ(facts.free_video_memory_mb, 0) << folder;
    EXPECT_TRUE(facts.display_types.empty()) << folder;
  }
  // Unreadable figures count as none.
  Write(fs::path(drm.path()) / "card0/device/mem_info_vram_total", "n/a\n");
  EXPECT_EQ(Read(drm.path()).total_video_memory_mb, 0);
}

}  // namespace
}  // namespace client::browser::tavri
