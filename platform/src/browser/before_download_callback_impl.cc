/*
 * Holds one download job and gives it up on the first answer: Continue moves it out, so a second
 * call does nothing and the destructor finds nothing to cancel.
 */
#include "src/browser/before_download_callback_impl.h"

#include <utility>

namespace platform {

BeforeDownloadCallbackImpl::BeforeDownloadCallbackImpl(
    CefRefPtr<DownloadJob> job)
    : job_(std::move(job)) {}

BeforeDownloadCallbackImpl::~BeforeDownloadCallbackImpl() {
  if (job_)
    job_->Cancel();
}

void BeforeDownloadCallbackImpl::Continue(const CefString& download_path,
                                          bool show_dialog) {
  CefRefPtr<DownloadJob> job = std::move(job_);
  if (job)
    job->Continue(download_path.ToString(), show_dialog);
}

}  // namespace platform
