// A snapshot of one download for the client's download handler.
//
// Threading: any thread; the values never change.
#ifndef PLATFORM_SRC_BROWSER_DOWNLOAD_ITEM_IMPL_H_
#define PLATFORM_SRC_BROWSER_DOWNLOAD_ITEM_IMPL_H_

#include <cstdint>
#include <string>

#include "include/cef_download_item.h"

namespace platform {

// The job keeps one of these up to date and copies it into a new DownloadItemImpl for each call to
// the client.
struct DownloadState {
  enum class Phase {
    // The phase while the client is asked where to save; none of the item's phase queries is true
    // for it.
    kStarting,
    kInProgress,
    kComplete,
    kCanceled,
    // Ended by an error other than a cancel.
    kInterrupted
  };

  uint32_t id = 0;
  Phase phase = Phase::kStarting;
  int64_t received_bytes = 0;
  // Stays 0 until a response gives a length; the percentage is then reported as -1.
  int64_t total_bytes = 0;
  double elapsed_seconds = 0;
  CefBaseTime start_time;
  // Set only once the download completed, failed or was cancelled.
  CefBaseTime end_time;
  // Empty until the engine has a destination.
  std::string full_path;
  std::string url;
  // The address first requested; url moves on to the response's address, so the two can differ
  // after a redirect.
  std::string original_url;
  std::string suggested_file_name;
  std::string content_disposition;
  std::string mime_type;
};

// Later progress never shows in an existing item: the client gets a new one with each update.
class DownloadItemImpl : public CefDownloadItem {
 public:
  explicit DownloadItemImpl(DownloadState state);
  DownloadItemImpl(const DownloadItemImpl&) = delete;
  DownloadItemImpl& operator=(const DownloadItemImpl&) = delete;

  bool IsValid() override;
  bool IsInProgress() override;
  bool IsComplete() override;
  bool IsCanceled() override;
  bool IsInterrupted() override;
  int64_t GetCurrentSpeed() override;
  int GetPercentComplete() override;
  int64_t GetTotalBytes() override;
  int64_t GetReceivedBytes() override;
  CefBaseTime GetStartTime() override;
  CefBaseTime GetEndTime() override;
  CefString GetFullPath() override;
  uint32_t GetId() override;
  CefString GetURL() override;
  CefString GetOriginalUrl() override;
  CefString GetSuggestedFileName() override;
  CefString GetContentDisposition() override;
  CefString GetMimeType() override;

 private:
  ~DownloadItemImpl() override = default;

  // Const, so reads from several threads need no lock.
  const DownloadState state_;

  IMPLEMENT_REFCOUNTING(DownloadItemImpl);
};

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_DOWNLOAD_ITEM_IMPL_H_
