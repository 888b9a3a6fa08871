// A page's file input asks for files ("run-file-chooser"): the client's
// dialog handler gets the input's accept filters exactly as the page wrote
// them, or the platform's chooser answers.
//
// The engine keeps only the valid MIME types and extensions of "accept",
// so the raw attribute is taken from the DOM: a script in a world of our
// own (invisible to the page) notes the accept text of the file input
// that was last clicked in the main frame. Inputs in subframes fall back
// to the engine's parsed list.
//
// Threading: UI thread; handlers are called there.
#ifndef PLATFORM_SRC_BROWSER_FILE_CHOOSER_EVENTS_H_
#define PLATFORM_SRC_BROWSER_FILE_CHOOSER_EVENTS_H_

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_signal_connection.h"

namespace platform {

class BrowserImpl;

class FileChooserEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit FileChooserEvents(BrowserImpl* browser);
  FileChooserEvents(const FileChooserEvents&) = delete;
  FileChooserEvents& operator=(const FileChooserEvents&) = delete;
  ~FileChooserEvents();

  void Disconnect() { connection_.Disconnect(); }

  // The entries of an accept attribute: split at commas, trimmed, empty
  // ones dropped, otherwise unchanged.
  static std::vector<std::string> SplitAccept(const std::string& accept);

 private:
  static gboolean OnRunFileChooser(WebKitWebView* view,
                                   WebKitFileChooserRequest* request,
                                   gpointer self);

  BrowserImpl* const browser_;
  GSignalConnection connection_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_FILE_CHOOSER_EVENTS_H_
