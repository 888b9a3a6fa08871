#include "handler/local_scheme.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bridge/trusted_origin.h"
#include "diagnostics/file_logger.h"
#include "handler/local_file_url.h"
#include "include/base/thread_checks.h"
#include "include/cef_file_util.h"
#include "include/cef_scheme.h"
#include "include/cef_task.h"
#include "util/file_util.h"

namespace client::scheme_local {
namespace {

constexpr char kScheme[] = "local";
constexpr char kHost[] = "ppt";
// Sent for every file, whatever its extension or content.
constexpr char kMimeType[] = "image/png";

// Serves the whole of one local file, read at Open.
class LocalSchemeHandler : public CefResourceHandler {
 public:
  LocalSchemeHandler() = default;
  LocalSchemeHandler(const LocalSchemeHandler&) = delete;
  LocalSchemeHandler& operator=(const LocalSchemeHandler&) = delete;

  bool Open(CefRefPtr<CefRequest> request,
            bool& handle_request,
            CefRefPtr<CefCallback> callback) override {
    REQUIRE_NOT_UI_THREAD();
    const std::string url = request->GetURL().ToString();
    TAVRI_LOG("LocalSchemeHandler::Open: %s", url.c_str());
    // Set before any return, so the outcome is decided within this call and |callback| is not
    // needed. Returning false then cancels the request.
    handle_request = true;
    const LocalFileUrl local_url = ParseLocalFileUrl(url);
    TAVRI_LOG("decode url:%s", local_url.decoded.c_str());
    if (!local_url.path) {
      TAVRI_LOG("LocalSchemeHandler::Open: invalid url");
      return false;
    }
    const std::string& path = *local_url.path;
    if (!CefFileExists(path)) {
      TAVRI_LOG("LocalSchemeHandler::Open: file not exist %s", path.c_str());
      return false;
    }
    // The file is held in memory as a whole, so later changes on disk do not affect this response.
    if (!file_util::ReadFileToString(path, &data_)) {
      TAVRI_LOG("LocalSchemeHandler::Open: read file failed %s", path.c_str());
      return false;
    }
    mime_type_ = kMimeType;
    TAVRI_LOG("LocalSchemeHandler::Open: read file success");
    return true;
  }

  void GetResponseHeaders(CefRefPtr<CefResponse> response,
                          int64_t& response_length,
                          CefString& redirectUrl) override {
    REQUIRE_NOT_UI_THREAD();
    response->SetMimeType(mime_type_);
    response->SetStatus(200);
    // The exact size is known because Open has already read everything.
    response_length = static_cast<int64_t>(data_.size());
  }

  bool Read(void* data_out,
            int bytes_to_read,
            int& bytes_read,
            CefRefPtr<CefResourceReadCallback> callback) override {
    REQUIRE_NOT_UI_THREAD();
    bytes_read = 0;
    // False with zero bytes read tells CEF that the response is complete; an empty file ends here
    // at the first call.
    if (offset_ >= data_.size() || bytes_to_read <= 0)
      return false;
    // With 100 bytes of data and a 64-byte buffer, the calls copy 64 and then 36 bytes, and the
    // third returns false.
    const size_t count =
        std::min(data_.size() - offset_, static_cast<size_t>(bytes_to_read));
    std::memcpy(data_out, data_.data() + offset_, count);
    offset_ += count;
    bytes_read = static_cast<int>(count);
    return true;
  }

  // No work is pending between calls, so there is nothing to stop.
  void Cancel() override { REQUIRE_NOT_UI_THREAD(); }

 private:
  std::string data_;
  std::string mime_type_;
  // Bytes already handed out. It never exceeds data_.size(), so the subtraction in Read cannot
  // wrap.
  size_t offset_ = 0;

  IMPLEMENT_REFCOUNTING(LocalSchemeHandler);
};

class LocalSchemeHandlerFactory : public CefSchemeHandlerFactory {
 public:
  LocalSchemeHandlerFactory() = default;
  LocalSchemeHandlerFactory(const LocalSchemeHandlerFactory&) = delete;
  LocalSchemeHandlerFactory& operator=(const LocalSchemeHandlerFactory&) =
      delete;

  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefFrame> frame,
                                       const CefString& scheme_name,
                                       CefRefPtr<CefRequest> request) override {
    REQUIRE_NOT_UI_THREAD();
    // Handlers keep their data and read position, so they cannot be shared between requests.
    return new LocalSchemeHandler();
  }

 private:
  IMPLEMENT_REFCOUNTING(LocalSchemeHandlerFactory);
};

// Posts its closure once the frame rules are in force.
class ReadyCallback : public CefCompletionCallback {
 public:
  explicit ReadyCallback(base::OnceClosure on_ready)
      : on_ready_(std::move(on_ready)) {}
  ReadyCallback(const ReadyCallback&) = delete;
  ReadyCallback& operator=(const ReadyCallback&) = delete;

  void OnComplete() override {
    // An empty closure is skipped. Moving it out leaves it empty, so a second completion posts
    // nothing.
    if (on_ready_)
      CefPostTask(TID_UI, std::move(on_ready_));
  }

 private:
  base::OnceClosure on_ready_;

  IMPLEMENT_REFCOUNTING(ReadyCallback);
};

}  // namespace

void RegisterSchemeHandlers(base::OnceClosure on_ready) {
  REQUIRE_UI_THREAD();
  // The page names any file of the user's disk, so only the client's own
  // frames may ask, whatever page holds them. Without that guard the
  // scheme serves nobody.
  const std::vector<std::string> trusted = TrustedOrigins();
  const std::vector<CefString> origins(trusted.begin(), trusted.end());
  CefRefPtr<ReadyCallback> ready = new ReadyCallback(std::move(on_ready));
  // The factory is registered only if the restriction was accepted; in the other order, requests
  // could be served before any frame rule existed.
  if (CefRestrictSchemeToFrameOrigins(kScheme, origins, ready)) {
    CefRegisterSchemeHandlerFactory(kScheme, kHost,
                                    new LocalSchemeHandlerFactory());
    return;
  }
  TAVRI_LOG("LocalSchemeHandler: not served, its frames cannot be checked");
  // Completes by hand, so a caller waiting for |on_ready| still goes on although the scheme is not
  // served.
  ready->OnComplete();
}

}  // namespace client::scheme_local
