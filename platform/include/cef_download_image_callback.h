// The answer to a request for one image of a page (a favicon).
//
// Threading: OnDownloadImageFinished runs on the UI thread.
#ifndef PLATFORM_INCLUDE_CEF_DOWNLOAD_IMAGE_CALLBACK_H_
#define PLATFORM_INCLUDE_CEF_DOWNLOAD_IMAGE_CALLBACK_H_

#include "include/cef_base_ref_counted.h"
#include "include/cef_image.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"

class CefDownloadImageCallback : public virtual CefBaseRefCounted {
 public:
  // |image| is null when nothing could be fetched or decoded.
  virtual void OnDownloadImageFinished(const CefString& image_url,
                                       int http_status_code,
                                       CefRefPtr<CefImage> image) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_DOWNLOAD_IMAGE_CALLBACK_H_
