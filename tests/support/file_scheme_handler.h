// A scheme handler factory for tests that serves the files of a folder by
// the path of the request's URL, with a MIME type by file name, readable
// from any origin (Access-Control-Allow-Origin: *), and records every
// request it is asked to open.
//
// Threading: the factory and its handlers run on the platform's worker
// threads; the log may be read from any thread.
#ifndef TESTS_SUPPORT_FILE_SCHEME_HANDLER_H_
#define TESTS_SUPPORT_FILE_SCHEME_HANDLER_H_

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "include/cef_scheme.h"

namespace test_support {

// What the handlers saw.
class SchemeHandlerLog {
 public:
  std::atomic<int> creates{0};
  std::atomic<int> opens{0};
  std::atomic<int> opens_on_ui{0};

  void RecordOpen(const std::string& url);
  // The URLs opened so far, in order.
  std::vector<std::string> OpenedUrls() const;
  // How many opened URLs contain |part|.
  int CountOpened(const std::string& part) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> urls_;
};

// Makes a handler per request that serves the file under |root| named by
// the URL's path (404 for a missing file or a path that leaves |root|), or
// declines every request when |decline| is set. |log| must outlive it.
CefRefPtr<CefSchemeHandlerFactory> MakeFileSchemeHandlerFactory(
    const std::string& root,
    SchemeHandlerLog* log,
    bool decline = false);

}  // namespace test_support

#endif  // TESTS_SUPPORT_FILE_SCHEME_HANDLER_H_
