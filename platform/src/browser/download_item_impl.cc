/*
 * Answers the client's questions about a download from a copy of its state taken when the item was
 * made. Most getters return a field as it is; the phase queries compare one enum, so at most one
 * of them is true, and speed and percentage are worked out on each call.
 */
#include "src/browser/download_item_impl.h"

#include <utility>

namespace platform {

DownloadItemImpl::DownloadItemImpl(DownloadState state)
    : state_(std::move(state)) {}

// The item owns its copy of the state, so it stays readable after the download ended.
bool DownloadItemImpl::IsValid() {
  return true;
}

bool DownloadItemImpl::IsInProgress() {
  return state_.phase == DownloadState::Phase::kInProgress;
}

bool DownloadItemImpl::IsComplete() {
  return state_.phase == DownloadState::Phase::kComplete;
}

bool DownloadItemImpl::IsCanceled() {
  return state_.phase == DownloadState::Phase::kCanceled;
}

bool DownloadItemImpl::IsInterrupted() {
  return state_.phase == DownloadState::Phase::kInterrupted;
}

// The average since the start, not the momentary rate: 3000000 bytes in 1.5 seconds give 2000000
// bytes per second. Zero before any time has passed, which also avoids dividing by zero.
int64_t DownloadItemImpl::GetCurrentSpeed() {
  if (state_.elapsed_seconds <= 0)
    return 0;
  return static_cast<int64_t>(static_cast<double>(state_.received_bytes) /
                              state_.elapsed_seconds);
}

int DownloadItemImpl::GetPercentComplete() {
  // Checked first so that a finished download of unknown size still reads 100.
  if (IsComplete())
    return 100;
  // -1 stands for an unknown total.
  if (state_.total_bytes <= 0)
    return -1;
  // Multiplies before dividing to keep integer precision, and rounds down: 512 of 2048 bytes give
  // 25, 2 of 3 give 66.
  return static_cast<int>(state_.received_bytes * 100 / state_.total_bytes);
}

int64_t DownloadItemImpl::GetTotalBytes() {
  return state_.total_bytes;
}

int64_t DownloadItemImpl::GetReceivedBytes() {
  return state_.received_bytes;
}

CefBaseTime DownloadItemImpl::GetStartTime() {
  return state_.start_time;
}

CefBaseTime DownloadItemImpl::GetEndTime() {
  return state_.end_time;
}

CefString DownloadItemImpl::GetFullPath() {
  return state_.full_path;
}

uint32_t DownloadItemImpl::GetId() {
  return state_.id;
}

CefString DownloadItemImpl::GetURL() {
  return state_.url;
}

CefString DownloadItemImpl::GetOriginalUrl() {
  return state_.original_url;
}

CefString DownloadItemImpl::GetSuggestedFileName() {
  return state_.suggested_file_name;
}

CefString DownloadItemImpl::GetContentDisposition() {
  return state_.content_disposition;
}

CefString DownloadItemImpl::GetMimeType() {
  return state_.mime_type;
}

}  // namespace platform
