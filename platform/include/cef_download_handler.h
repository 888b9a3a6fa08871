// Downloads of a browser: whether one may start, where it goes, and its
// progress up to completion, failure or cancellation.
//
// Threading: UI thread; the callbacks may be run later, from the UI thread.
// Order for one download: CanDownload, OnBeforeDownload, then
// OnDownloadUpdated any number of times, the last one with the item
// complete, cancelled or interrupted.
#ifndef PLATFORM_INCLUDE_CEF_DOWNLOAD_HANDLER_H_
#define PLATFORM_INCLUDE_CEF_DOWNLOAD_HANDLER_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_browser.h"
#include "include/cef_download_item.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefBeforeDownloadCallback : public virtual CefBaseRefCounted {
 public:
  // Saves to |download_path| (absolute; empty = the user's download folder
  // with the suggested name). With |show_dialog| the user gets a save
  // dialog that starts at that path and decides; cancelling it cancels the
  // download. A callback released without Continue cancels the download.
  virtual void Continue(const CefString& download_path, bool show_dialog) = 0;
};

class CefDownloadItemCallback : public virtual CefBaseRefCounted {
 public:
  virtual void Cancel() = 0;
  // The web engine cannot pause a running download: Pause and Resume do
  // nothing.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
};

class CefDownloadHandler : public virtual CefBaseRefCounted {
 public:
  // False cancels the download before anything is written.
  virtual bool CanDownload(CefRefPtr<CefBrowser> browser,
                           const CefString& url,
                           const CefString& request_method) {
    return true;
  }
  // True when the client answers through |callback| (now or later); false
  // cancels the download.
  virtual bool OnBeforeDownload(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefDownloadItem> download_item,
                                const CefString& suggested_name,
                                CefRefPtr<CefBeforeDownloadCallback> callback) {
    return false;
  }
  virtual void OnDownloadUpdated(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefDownloadItem> download_item,
                                 CefRefPtr<CefDownloadItemCallback> callback) {}
};

#endif  // PLATFORM_INCLUDE_CEF_DOWNLOAD_HANDLER_H_
