// The page asks for files (an <input type=file>): the client may answer
// with a chooser of its own instead of the platform's.
//
// Threading: UI thread; the callback may be run later, from the UI thread.
#ifndef PLATFORM_INCLUDE_CEF_DIALOG_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_DIALOG_HANDLER_H_

#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_file_dialog_runner.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefFileDialogCallback : public virtual CefBaseRefCounted {
 public:
  // Gives the page these files (absolute paths); an empty list cancels.
  virtual void Continue(const std::vector<CefString>& file_paths) = 0;
  virtual void Cancel() = 0;
};

class CefDialogHandler : public virtual CefBaseRefCounted {
 public:
  // |accept_filters| are the entries of the input's "accept" attribute
  // exactly as the page wrote them (".png", "image/*", or any other text);
  // |accept_extensions| holds, per filter, the extensions it stands for
  // (";"-joined, ".png" style; empty when unknown), and
  // |accept_descriptions| a readable name per filter (may be empty).
  // True when the client answers through |callback| (now or later); false
  // shows the platform's chooser. A callback released unanswered cancels.
  // The engine offers no folder mode for pages: |mode| is FILE_DIALOG_OPEN
  // or FILE_DIALOG_OPEN_MULTIPLE.
  virtual bool OnFileDialog(CefRefPtr<CefBrowser> browser,
                            cef_file_dialog_mode_t mode,
                            const CefString& title,
                            const CefString& default_file_path,
                            const std::vector<CefString>& accept_filters,
                            const std::vector<CefString>& accept_extensions,
                            const std::vector<CefString>& accept_descriptions,
                            CefRefPtr<CefFileDialogCallback> callback) {
    return false;
  }
};

#endif  // PLATFORM_INCLUDE_CEF_DIALOG_HANDLER_H_
