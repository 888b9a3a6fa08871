/*
 * Points the home variables at an unusable path, and creates the scratch folder on first request,
 * registering its removal at exit.
 */
#include "fuzz/fuzz_environment.h"

#include <stdlib.h>

#include <filesystem>

namespace fuzz {
namespace {

constexpr char kNowhere[] = "/dev/null/solvenda-fuzz";

void RemoveScratchFolder() {
  std::error_code error;
  std::filesystem::remove_all(ScratchFolder(), error);
}

}  // namespace

void PrepareFuzzEnvironment() {
  for (const char* name :
       {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
    // The 1 replaces a value that is already set.
    setenv(name, kNowhere, 1);
  }
}

const std::string& ScratchFolder() {
  static const std::string* folder = [] {
    std::string path =
        (std::filesystem::temp_directory_path() / "solvenda-fuzz-XXXXXX")
            .string();
    if (!mkdtemp(path.data()))
      abort();
    // Copied after mkdtemp has replaced the X's in place; never freed, so the exit handler can
    // still read it.
    auto* made = new std::string(path);
    atexit(&RemoveScratchFolder);
    return made;
  }();
  return *folder;
}

}  // namespace fuzz
