// Waits for what a process outside the test does in a folder: each change
// of an entry (created, written and closed, moved in or out, removed) wakes
// the wait, which then asks its condition again.
//
// Threading: the thread that made it.
#ifndef TESTS_SUPPORT_FOLDER_WATCH_H_
#define TESTS_SUPPORT_FOLDER_WATCH_H_

#include <functional>
#include <string>

namespace test_support {

class FolderWatch {
 public:
  // Watches |folder|, which must exist.
  explicit FolderWatch(const std::string& folder);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool watching() const { return watch_ >= 0; }

  // Returns once |condition| holds (true), or false when |timeout_ms|
  // passed first. The condition is asked at once and after each change.
  bool WaitUntil(const std::function<bool()>& condition, int timeout_ms);

 private:
  int fd_ = -1;
  int watch_ = -1;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_FOLDER_WATCH_H_
