// Browser life-span events: created, closing, closed.
//
// Threading: UI thread. Order for one browser: OnAfterCreated, then, when it
// closes, DoClose (unless it is forced by the page's absence) and finally
// OnBeforeClose, after which the browser is invalid.
#ifndef PLATFORM_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_popup_features.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefClient;
class CefDictionaryValue;

class CefLifeSpanHandler : public virtual CefBaseRefCounted {
 public:
  // A page of |browser| opens a window (window.open, a link with a target).
  // True cancels it: the page sees no window. False creates the popup
  // browser with |windowInfo|, |client| and |settings| as the handler left
  // them (|client| starts as the opener's); it gets OnAfterCreated of that
  // client and shows once its page is ready. The engine tells the requested
  // geometry only after the popup exists, so |popupFeatures| carries none;
  // a popup in a window of its own is moved and sized as the page asked
  // when it shows. |popup_id| is unique per opener; |extra_info| and
  // |no_javascript_access| are accepted and ignored.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefFrame> frame,
                             int popup_id,
                             const CefString& target_url,
                             const CefString& target_frame_name,
                             cef_window_open_disposition_t target_disposition,
                             bool user_gesture,
                             const CefPopupFeatures& popupFeatures,
                             CefWindowInfo& windowInfo,
                             CefRefPtr<CefClient>& client,
                             CefBrowserSettings& settings,
                             CefRefPtr<CefDictionaryValue>& extra_info,
                             bool* no_javascript_access) {
    return false;
  }
  // A popup OnBeforePopup allowed could not be created.
  virtual void OnBeforePopupAborted(CefRefPtr<CefBrowser> browser,
                                    int popup_id) {}
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) {}
  // False lets the close go on; true means the client closes the window
  // itself and the browser closes when that window goes.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) { return false; }
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) {}
};

#endif  // PLATFORM_INCLUDE_CEF_LIFE_SPAN_HANDLER_H_
