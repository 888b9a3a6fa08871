// Display events of a browser: address, title, full screen.
//
// Threading: UI thread.
#ifndef PLATFORM_INCLUDE_CEF_DISPLAY_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_DISPLAY_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_ref_ptr.h"

class CefDisplayHandler : public virtual CefBaseRefCounted {
 public:
  // |url| is the address the system shows: internal pages appear under
  // "http://tests/" whatever scheme serves them. A navigation reports its
  // address when its document commits, not when it starts; same-document
  // changes report at once.
  virtual void OnAddressChange(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefFrame> frame,
                               const CefString& url) {}
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser,
                             const CefString& title) {}
  virtual void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser,
                                      bool fullscreen) {}
};

#endif  // PLATFORM_INCLUDE_CEF_DISPLAY_HANDLER_H_
