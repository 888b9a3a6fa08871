// The frames of one browser, fed only by the web process's own reports
// (Frame.Document / Frame.Destroyed of ipc_messages.h), so that page script
// can neither invent nor rename a frame.
//
// There is always a main frame while the browser lives: until the web
// process reports it (and again after that process died) it is a
// placeholder without identifier. A main-frame document drops every other
// frame of the page; dropped frames become invalid.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_FRAME_TABLE_H_
#define PLATFORM_SRC_BROWSER_FRAME_TABLE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "src/browser/frame_impl.h"

namespace platform {

class BrowserImpl;

class FrameTable {
 public:
  explicit FrameTable(BrowserImpl* browser);
  FrameTable(const FrameTable&) = delete;
  FrameTable& operator=(const FrameTable&) = delete;
  ~FrameTable();

  // Null once the table is closed.
  CefRefPtr<FrameImpl> Main();
  CefRefPtr<FrameImpl> Find(uint64_t engine_id) const;
  CefRefPtr<FrameImpl> FindByName(const std::string& name) const;
  // The main frame first, then the sub-frames in the order they appeared.
  std::vector<CefRefPtr<FrameImpl>> All();
  bool HasDocument() const { return main_ && main_->engine_id() != 0; }

  void OnDocument(uint64_t engine_id,
                  bool is_main,
                  const std::string& url,
                  const std::string& name);
  void OnDestroyed(uint64_t engine_id);
  // The web process died: every frame is gone, a placeholder main frame
  // stands in until the next report.
  void OnProcessGone();
  // The browser closed: every frame is gone for good.
  void Close();

 private:
  void DropSubFrames();
  void ReplaceMain();

  BrowserImpl* const browser_;
  CefRefPtr<FrameImpl> main_;
  std::vector<CefRefPtr<FrameImpl>> sub_frames_;
  bool closed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_FRAME_TABLE_H_
