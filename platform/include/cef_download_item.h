// What is known about one download at the moment of a download callback: a
// snapshot that keeps its values after the callback.
//
// Threading: any thread (the values never change).
#ifndef PLATFORM_INCLUDE_CEF_DOWNLOAD_ITEM_H_
#define PLATFORM_INCLUDE_CEF_DOWNLOAD_ITEM_H_

#include <cstdint>

#include "include/cef_base_ref_counted.h"
#include "include/cef_string.h"
#include "include/cef_time.h"

class CefDownloadItem : public virtual CefBaseRefCounted {
 public:
  virtual bool IsValid() = 0;
  // Exactly one of these four is true once the download has a destination.
  virtual bool IsInProgress() = 0;
  virtual bool IsComplete() = 0;
  virtual bool IsCanceled() = 0;
  // Ended by a network or file error.
  virtual bool IsInterrupted() = 0;
  // Bytes per second, averaged since the start.
  virtual int64_t GetCurrentSpeed() = 0;
  // 0 to 100; -1 while the size is unknown.
  virtual int GetPercentComplete() = 0;
  // The announced size; 0 when the server did not say.
  virtual int64_t GetTotalBytes() = 0;
  virtual int64_t GetReceivedBytes() = 0;
  virtual CefBaseTime GetStartTime() = 0;
  // Zero until the download ended.
  virtual CefBaseTime GetEndTime() = 0;
  // The absolute destination path; empty before it is decided.
  virtual CefString GetFullPath() = 0;
  // Unique within the process.
  virtual uint32_t GetId() = 0;
  // The URL after redirects, and the one first asked for.
  virtual CefString GetURL() = 0;
  virtual CefString GetOriginalUrl() = 0;
  virtual CefString GetSuggestedFileName() = 0;
  virtual CefString GetContentDisposition() = 0;
  virtual CefString GetMimeType() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_DOWNLOAD_ITEM_H_
