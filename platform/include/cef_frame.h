// A frame of a browser's page, as the browser process knows it.
//
// A frame's identifier, name, URL and place in the tree are reported by the
// web process itself, never taken from what a page script says.
// Threading: UI thread, except GetIdentifier/IsValid/IsMain/GetBrowser/
// GetName/GetCommittedURL, which any thread may call.
#ifndef PLATFORM_INCLUDE_CEF_FRAME_H_
#define PLATFORM_INCLUDE_CEF_FRAME_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_process_message.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefBrowser;
class CefRequest;
class CefURLRequest;
class CefURLRequestClient;

class CefFrame : public virtual CefBaseRefCounted {
 public:
  // False once the frame is gone from its page (removed, navigated away
  // with its parent, or its web process died).
  virtual bool IsValid() = 0;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void SelectAll() = 0;
  virtual void LoadURL(const CefString& url) = 0;
  // Runs |code| in the frame's main world; |script_url| and |start_line|
  // name the code in error messages. Dropped when the frame is gone.
  virtual void ExecuteJavaScript(const CefString& code,
                                 const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  // Unique within the browser process for the frame's life.
  virtual CefString GetIdentifier() = 0;
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  // The URL of the frame's current document as the web process reports it.
  // For the main frame it follows the view's address, which already names
  // a page whose load has only begun.
  virtual CefString GetURL() = 0;
  // This layer's own: the URL of the document the frame shows, as the web
  // process reported it when the document was committed (empty before
  // that). It never names a page that is still loading, and it does not
  // follow same-document navigations, which keep the origin; it is what
  // decisions about a frame's origin read.
  virtual CefString GetCommittedURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Issues |request| with the browser's network context; callbacks of
  // |client| run on the calling thread (the UI thread).
  virtual CefRefPtr<CefURLRequest> CreateURLRequest(
      CefRefPtr<CefRequest> request,
      CefRefPtr<CefURLRequestClient> client) = 0;
  // Only PID_RENDERER: delivered to this frame in its web process.
  virtual void SendProcessMessage(CefProcessId target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_FRAME_H_
