// A small tmpfs mounted over a folder for one test: a read-only or a full
// file system that the test can make without touching the real disk.
// Mounting needs root (CAP_SYS_ADMIN); without it Mount() fails and the
// test skips. The mount goes with this object.
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_SCOPED_TMPFS_H_
#define TESTS_SUPPORT_SCOPED_TMPFS_H_

#include <string>

namespace test_support {

class ScopedTmpfs {
 public:
  ScopedTmpfs() = default;
  ~ScopedTmpfs();
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  // Mounts a tmpfs with |options| ("size=64k", "ro", ...) over the existing
  // folder |path|. False, with the reason in error(), when it cannot.
  bool Mount(const std::string& path, const std::string& options);
  const std::string& error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};

// Fills the file system of |folder| with one file inside it until it takes
// no more; that file's path, or empty when it could not be made.
std::string FillFileSystem(const std::string& folder);

}  // namespace test_support

#endif  // TESTS_SUPPORT_SCOPED_TMPFS_H_
