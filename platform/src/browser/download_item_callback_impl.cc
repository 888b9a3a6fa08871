/*
 * Passes the client's cancel on to the job, which ignores it once the download ended.
 */
#include "src/browser/download_item_callback_impl.h"

#include <utility>

namespace platform {

DownloadItemCallbackImpl::DownloadItemCallbackImpl(CefRefPtr<DownloadJob> job)
    : job_(std::move(job)) {}

void DownloadItemCallbackImpl::Cancel() {
  job_->Cancel();
}

}  // namespace platform
