#include "transfer/tavri_curl.h"

#include <curl/curl.h>

#include <memory>

#include "diagnostics/file_logger.h"

namespace client::tavri {
namespace {

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MimeBody = std::unique_ptr<curl_mime, MimeDeleter>;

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

}  // namespace

TavriCurl::TavriCurl(const CefString& url, const FormFields& fields)
    : url_(url), form_fields_(fields) {}

TavriCurl::TavriCurl(const std::string& host) : host_(host) {}

bool TavriCurl::UploadFile(const std::string& path, const char* field_name) {
  EasyHandle curl(curl_easy_init());
  if (!curl)
    return false;
  SetFormRequestOptions(curl.get(), "POST", url_.ToString());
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
  EasyHandle curl(curl_easy_init());
  if (!curl)
    return false;
  SetFormRequestOptions(curl.get(), "GET", url_.ToString());
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS,
                   kReportConnectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, kReportTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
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
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, DiscardData);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, nullptr);
  const CURLcode res = curl_easy_perform(curl.get());
  TAVRI_LOG("curl_easy_perform res:%d", static_cast<int>(res));
  return res == CURLE_OK;
}

}  // namespace client::tavri
