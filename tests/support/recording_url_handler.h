// The desktop's default web browser replaced by a recorder, so that a test
// sees what the client really hands to the desktop without starting a
// browser: a desktop entry in the temporary home's data folder, named the
// default handler of http and https in its mimeapps.list, whose program
// appends each address it is started with to a file.
//
// Install it before the process first asks the desktop for a handler.
//
// Threading: the test's main thread.
#ifndef TESTS_SUPPORT_RECORDING_URL_HANDLER_H_
#define TESTS_SUPPORT_RECORDING_URL_HANDLER_H_

#include <string>
#include <vector>

namespace test_support {

class RecordingUrlHandler {
 public:
  // Writes the entry, its program and the default-handler list.
  RecordingUrlHandler();
  // Removes them.
  ~RecordingUrlHandler();
  RecordingUrlHandler(const RecordingUrlHandler&) = delete;
  RecordingUrlHandler& operator=(const RecordingUrlHandler&) = delete;

  bool installed() const { return installed_; }
  // The addresses the recorder was started with so far, in the order they
  // were written.
  std::vector<std::string> OpenedUrls() const;

 private:
  std::string entry_path_;
  std::string program_path_;
  std::string defaults_path_;
  std::string record_path_;
  bool installed_ = false;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_RECORDING_URL_HANDLER_H_
