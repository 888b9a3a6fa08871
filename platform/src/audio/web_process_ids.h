// The web engine's content processes that belong to this process: every
// descendant named WebKitWebProcess (direct children without the sandbox,
// grandchildren under bubblewrap with it).
//
// Threading: any thread; reads /proc.
#ifndef PLATFORM_SRC_AUDIO_WEB_PROCESS_IDS_H_
#define PLATFORM_SRC_AUDIO_WEB_PROCESS_IDS_H_

#include <vector>

namespace platform {

class WebProcessIds {
 public:
  WebProcessIds() = delete;

  // Process ids as this process's pid namespace sees them.
  static std::vector<int> Find();
};

}  // namespace platform

#endif  // PLATFORM_SRC_AUDIO_WEB_PROCESS_IDS_H_
