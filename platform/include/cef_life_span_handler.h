// Browser life-span events: created, closing, closed.
//
// Threading: UI thread. Order for one browser: OnAfterCreated, then, when it
// closes, DoClose (unless it is forced by the page's absence) and finally
// OnBeforeClose, after which the browser is invalid.
#ifndef PLATFORM_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_ref_ptr.h"

class CefLifeSpanHandler : public virtual CefBaseRefCounted {
 public:
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) {}
  // False lets the close go on; true means the client closes the window
  // itself and the browser closes when that window goes.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) { return false; }
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) {}
};

#endif  // PLATFORM_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_
