/*
 * Copies log files out of a folder tree when the build defines an archive location, and otherwise
 * compiles to an empty function. Errors are swallowed, so archiving can't fail a test.
 */
#include "tests/support/log_archive.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a file that vanished meanwhile count as no log instead of
// throwing.
bool IsLogFile(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error) && entry.path().extension() == ".log";
}

}  // namespace

void ArchiveLogs(const std::string& root) {
#ifdef SOLVENDA_TEST_LOG_ARCHIVE
  static int archived = 0;
  if (root.empty())
    return;
  // The process and a count name the folder: test processes run in
  // parallel, and one process may leave several temporary folders.
  const fs::path target =
      fs::path(SOLVENDA_TEST_LOG_ARCHIVE) /
      (std::to_string(getpid()) + "-" + std::to_string(++archived));
  std::error_code error;
  fs::recursive_directory_iterator it(
      root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    if (!IsLogFile(*it))
      continue;
    // Kept apart from the walk's own error, so one failed copy does not end the loop.
    std::error_code copy_error;
    // The relative path is kept, so "a/x.log" and "b/x.log" don't overwrite each other.
    const fs::path destination =
        target / fs::relative(it->path(), root, copy_error);
    fs::create_directories(destination.parent_path(), copy_error);
    fs::copy_file(it->path(), destination, fs::copy_options::overwrite_existing,
                  copy_error);
  }
#endif
}

}  // namespace test_support
