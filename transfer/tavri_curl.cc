#include "transfer/tavri_curl.h"

#include <curl/curl.h>

#include <memory>

#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_parser.h"
#include "transfer/curl_easy.h"

namespace client::tavri {
namespace {

constexpr long kProbeConnectTimeoutMs = 3000;
constexpr long kProbeTimeoutMs = 5000;
// Reports are small; a host that does not answer in this time is not
// waited for (the thread that sends them is joined at shutdown).
constexpr long kReportConnectTimeoutMs = 3000;
constexpr long kReportTimeoutMs = 5000;

// Discards a response body that nobody reads.
size_t DiscardData(void* /*ptr*/, size_t size, size_t nmemb, void* /*user*/) {
  return size * nmemb;
}

// The options every form request shares: |method| on |url|, no proxy,
// redirects followed, http for a URL without a scheme, the answer dropped.
void SetFormRequestOptions(CURL* curl,
                           const char* method,
                           const std::string& url) {
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "http");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardData);
}

// Small requests that nobody waits for: a short limit on the whole.
void SetReportLimits(CURL* curl) {
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kReportConnectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kReportTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

// A multipart body holding |fields| as parts, in order; null when libcurl
// cannot make one.
MimeBody FormBody(CURL* curl, const TavriCurl::FormFields& fields) {
  MimeBody mime(curl_mime_init(curl));
  if (!mime)
    return mime;
  for (const auto& [name, value] : fields) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, name.c_str());
    curl_mime_data(part, value.c_str(), CURL_ZERO_TERMINATED);
  }
  return mime;
}

long ResponseCode(CURL* curl) {
  long code = -1;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

// The last path segment of the decoded |url|, without its query.
std::string NameFromUrl(const CefString& url) {
  const std::string decoded =
      CefURIDecode(url, true,
                   static_cast<cef_uri_unescape_rule_t>(
                       UU_SPACES | UU_URL_SPECIAL_CHARS_EXCEPT_PATH_SEPARATORS))
          .ToString();
  const size_t slash = decoded.rfind('/');
  std::string name =
      slash == std::string::npos ? decoded : decoded.substr(slash + 1);
  return name.substr(0, name.find('?'));
}

std::string DownloadName(const CefString& file_name, const CefString& url) {
  return file_name.empty() ? NameFromUrl(url) : file_name.ToString();
}

}  // namespace

TavriCurl::TavriCurl(DownloadCallback callback,
                     const CefString& url,
                     const CefString& file_name,
                     const CefString& folder)
    : completion_callback_(std::move(callback)),
      url_(url),
      file_name_(DownloadName(file_name, url)),
      file_path_(folder.ToString() + "/" + DownloadName(file_name, url)) {}

TavriCurl::TavriCurl(const CefString& url, const FormFields& fields)
    : url_(url), form_fields_(fields) {}

TavriCurl::TavriCurl(const std::string& host) : host_(host) {}

TavriCurl::TavriCurl() = default;

TavriCurl::~TavriCurl() {
  stop_download_ = true;
  Finish(download_thread_);
  stop_upload_ = true;
  Finish(upload_thread_);
}

// static
void TavriCurl::Finish(std::thread& thread) {
  if (!thread.joinable())
    return;
  // A worker's callback may drop the last reference: the worker touches
  // nothing of the object after its callback, so it may simply end.
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    return;
  }
  thread.join();
}

int TavriCurl::OnProgress(int64_t done, int64_t total, bool stop) {
  if (progress_callback_ && done > progress_told_) {
    progress_told_ = done;
    progress_callback_.Run(done, total);
  }
  return stop ? 1 : 0;
}

void TavriCurl::StartDownload() {
  TAVRI_LOG_ENTRY();
  if (download_thread_.joinable()) {
    if (downloading_) {
      TAVRI_LOG("thread is running, return");
      return;
    }
    Finish(download_thread_);
  }
  stop_download_ = false;
  progress_told_ = 0;
  // Set before the thread starts, so that an owner asking right after
  // this call sees the download running.
  downloading_ = true;
  download_thread_ = std::thread(&TavriCurl::DownloadThread, this);
}

void TavriCurl::StopDownloading() {
  if (!download_thread_.joinable())
    return;
  stop_download_ = true;
  Finish(download_thread_);
}

void TavriCurl::AsyncUploadFile(const CefRefPtr<CefDictionaryValue>& params,
                                UploadCallback callback) {
  stop_upload_ = false;
  Finish(upload_thread_);
  progress_told_ = 0;
  // Empty children stay: an empty "header" list means no header lines.
  CefRefPtr<CefDictionaryValue> copy =
      params ? params->Copy(false) : CefDictionaryValue::Create();
  upload_thread_ =
      std::thread(&TavriCurl::UploadThread, this, copy, std::move(callback));
}

void TavriCurl::StopUploadingPPT() {
  if (!upload_thread_.joinable())
    return;
  stop_upload_ = true;
  Finish(upload_thread_);
}

bool TavriCurl::UploadFile(const std::string& path, const char* field_name) {
  REQUIRE_NOT_UI_THREAD();
  EasyHandle curl(curl_easy_init());
  if (!curl)
    return false;
  SetFormRequestOptions(curl.get(), "POST", url_.ToString());
  SetCommonOptions(curl.get(), limits_);
  MimeBody mime = FormBody(curl.get(), form_fields_);
  if (!mime)
    return false;
  curl_mimepart* file_part = curl_mime_addpart(mime.get());
  curl_mime_name(file_part, field_name);
  if (curl_mime_filedata(file_part, path.c_str()) != CURLE_OK)
    return false;
  if (curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get()) != CURLE_OK)
    return false;
  if (curl_easy_perform(curl.get()) != CURLE_OK)
    return false;
  return ResponseCode(curl.get()) == 200;
}

bool TavriCurl::SendGetRequest() {
  REQUIRE_NOT_UI_THREAD();
  EasyHandle curl(curl_easy_init());
  if (!curl)
    return false;
  SetFormRequestOptions(curl.get(), "GET", url_.ToString());
  SetReportLimits(curl.get());
  MimeBody mime = FormBody(curl.get(), form_fields_);
  if (!mime)
    return false;
  // The peer expects the empty closing part, even with no fields.
  curl_mime_addpart(mime.get());
  if (curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get()) != CURLE_OK)
    return false;
  if (curl_easy_perform(curl.get()) != CURLE_OK)
    return false;
  return ResponseCode(curl.get()) == 200;
}

bool TavriCurl::SendPostRequest() {
  REQUIRE_NOT_UI_THREAD();
  EasyHandle curl(curl_easy_init());
  if (!curl)
    return false;
  SetFormRequestOptions(curl.get(), "POST", url_.ToString());
  SetReportLimits(curl.get());
  HeaderList headers;
  if (!headers.Append("Content-Type: application/json"))
    return false;
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  // The one field's value is the whole body; libcurl copies it.
  const std::string body =
      form_fields_.empty() ? std::string() : form_fields_.front().second;
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                   static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl.get(), CURLOPT_COPYPOSTFIELDS, body.c_str());
  if (curl_easy_perform(curl.get()) != CURLE_OK)
    return false;
  return ResponseCode(curl.get()) == 200;
}

bool TavriCurl::ResolveHost() {
  EasyHandle curl(curl_easy_init());
  if (!curl)
    return false;
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  // The host may carry a port ("127.0.0.1:8080") or a scheme of its own.
  curl_easy_setopt(curl.get(), CURLOPT_URL, host_.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_DEFAULT_PROTOCOL, "http");
  curl_easy_setopt(curl.get(), CURLOPT_IPRESOLVE, CURL_IPRESOLVE_WHATEVER);
  // Both probes block the UI thread: an unreachable host must not hang it.
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS,
                   kProbeConnectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kProbeTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, DiscardData);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, nullptr);
  const CURLcode res = curl_easy_perform(curl.get());
  TAVRI_LOG("curl_easy_perform res:%d", static_cast<int>(res));
  return res == CURLE_OK;
}

}  // namespace client::tavri
