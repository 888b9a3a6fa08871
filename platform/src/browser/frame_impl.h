// A frame of a browser as the web process reported it (see frame_table.h).
//
// A frame keeps its browser alive until it becomes invalid; the browser's
// table invalidates every frame when the browser closes, which ends the
// cycle.
//
// Threading: UI thread, except GetIdentifier/IsValid/IsMain/GetBrowser/
// GetName/GetCommittedURL/reported_url.
#ifndef PLATFORM_SRC_BROWSER_FRAME_IMPL_H_
#define PLATFORM_SRC_BROWSER_FRAME_IMPL_H_

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "include/cef_frame.h"

namespace platform {

class BrowserImpl;

class FrameImpl : public CefFrame {
 public:
  // |engine_id| 0 stands for a main frame the web process has not reported
  // yet.
  FrameImpl(CefRefPtr<BrowserImpl> browser, uint64_t engine_id, bool is_main);
  FrameImpl(const FrameImpl&) = delete;
  FrameImpl& operator=(const FrameImpl&) = delete;

  uint64_t engine_id() const { return engine_id_.load(); }
  void AssignEngineId(uint64_t engine_id) { engine_id_.store(engine_id); }
  void SetDocument(const std::string& url, const std::string& name);
  // The document's URL in the engine's form (internal pages under the
  // internal scheme); any thread.
  std::string reported_url();
  void Invalidate();

  bool IsValid() override;
  void Undo() override;
  void Redo() override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void SelectAll() override;
  void LoadURL(const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  CefString GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefString GetCommittedURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefURLRequest> CreateURLRequest(
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefURLRequestClient> client) override;
  void SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  ~FrameImpl() override;

  // The browser while the frame is valid; null afterwards.
  CefRefPtr<BrowserImpl> LiveBrowser();
  void EditingCommand(const char* command);

  std::mutex browser_lock_;
  CefRefPtr<BrowserImpl> browser_;
  std::atomic<uint64_t> engine_id_;
  const bool is_main_;
  std::atomic<bool> valid_{true};
  // Written on the UI thread, read from any.
  std::mutex document_lock_;
  std::string url_;
  std::string name_;

  IMPLEMENT_REFCOUNTING(FrameImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_FRAME_IMPL_H_
