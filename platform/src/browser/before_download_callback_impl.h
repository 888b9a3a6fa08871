// The answer to OnBeforeDownload. Released unanswered, it cancels.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_BEFORE_DOWNLOAD_CALLBACK_IMPL_H_
#define PLATFORM_SRC_BROWSER_BEFORE_DOWNLOAD_CALLBACK_IMPL_H_

#include "include/cef_download_handler.h"
#include "src/browser/download_job.h"

namespace platform {

// The reference count owns the object. Its destructor is private and runs when the last reference
// goes, which is the moment an unanswered download is cancelled.
class BeforeDownloadCallbackImpl : public CefBeforeDownloadCallback {
 public:
  explicit BeforeDownloadCallbackImpl(CefRefPtr<DownloadJob> job);
  BeforeDownloadCallbackImpl(const BeforeDownloadCallbackImpl&) = delete;
  BeforeDownloadCallbackImpl& operator=(const BeforeDownloadCallbackImpl&) =
      delete;

  void Continue(const CefString& download_path, bool show_dialog) override;

 private:
  ~BeforeDownloadCallbackImpl() override;

  // Null once Continue has run; a job still held at destruction means that no answer came.
  CefRefPtr<DownloadJob> job_;

  IMPLEMENT_REFCOUNTING(BeforeDownloadCallbackImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_BEFORE_DOWNLOAD_CALLBACK_IMPL_H_
