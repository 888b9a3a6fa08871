/*
 * Wraps an inotify descriptor so that a test can sleep until a folder changes. The constructor
 * starts the watch, so changes made before WaitUntil is called are already queued and wake it.
 */
#include "tests/support/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>

namespace test_support {

// Non-blocking mode is what lets the draining loop in WaitUntil stop once the queue is empty.
FolderWatch::FolderWatch(const std::string& folder)
    : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
  if (fd_ >= 0) {
    watch_ = inotify_add_watch(fd_, folder.c_str(),
                               IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO |
                                   IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF);
  }
}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0)
    close(fd_);
}

bool FolderWatch::WaitUntil(const std::function<bool()>& condition,
                            int timeout_ms) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Asked before the time is checked, so a condition that already holds succeeds even with a
    // timeout of 0.
    if (condition())
      return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Without an inotify descriptor nothing could wake the wait, so the condition is asked just
    // once.
    if (left.count() <= 0 || fd_ < 0)
      return false;
    pollfd events = {fd_, POLLIN, 0};
    if (poll(&events, 1, static_cast<int>(left.count())) > 0) {
      // The events' content is ignored, but they must be read or the next poll would return at
      // once. Draining before the condition is asked again means a later change still wakes the
      // poll.
      char buffer[4096];
      while (read(fd_, buffer, sizeof(buffer)) > 0) {
      }
    }
  }
}

}  // namespace test_support
