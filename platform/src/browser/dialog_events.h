// The user-facing events of a browser's view that need the client's say:
// file choosers, downloads and the context menu, each in its own part.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_DIALOG_EVENTS_H_
#define PLATFORM_SRC_BROWSER_DIALOG_EVENTS_H_

#include <memory>

namespace platform {

class BrowserImpl;
class ContextMenuEvents;
class DownloadEvents;
class FileChooserEvents;

class DialogEvents {
 public:
  // |browser| owns this object and outlives it.
  explicit DialogEvents(BrowserImpl* browser);
  DialogEvents(const DialogEvents&) = delete;
  DialogEvents& operator=(const DialogEvents&) = delete;
  ~DialogEvents();

  // The browser closed: no more events reach its client.
  void Disconnect();

 private:
  std::unique_ptr<FileChooserEvents> file_chooser_;
  std::unique_ptr<DownloadEvents> downloads_;
  std::unique_ptr<ContextMenuEvents> context_menu_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_DIALOG_EVENTS_H_
