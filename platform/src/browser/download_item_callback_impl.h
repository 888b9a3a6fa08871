// Lets the client stop a download from OnDownloadUpdated.
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_DOWNLOAD_ITEM_CALLBACK_IMPL_H_
#define PLATFORM_SRC_BROWSER_DOWNLOAD_ITEM_CALLBACK_IMPL_H_

#include "include/cef_download_handler.h"
#include "src/browser/download_job.h"

namespace platform {

class DownloadItemCallbackImpl : public CefDownloadItemCallback {
 public:
  explicit DownloadItemCallbackImpl(CefRefPtr<DownloadJob> job);
  DownloadItemCallbackImpl(const DownloadItemCallbackImpl&) = delete;
  DownloadItemCallbackImpl& operator=(const DownloadItemCallbackImpl&) = delete;

  void Cancel() override;
  // The engine cannot pause downloads.
  void Pause() override {}
  void Resume() override {}

 private:
  ~DownloadItemCallbackImpl() override = default;

  const CefRefPtr<DownloadJob> job_;

  IMPLEMENT_REFCOUNTING(DownloadItemCallbackImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_DOWNLOAD_ITEM_CALLBACK_IMPL_H_
