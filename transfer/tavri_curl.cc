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

// Discards a response body that nobody reads.
size_t DiscardData(void* /*ptr*/, size_t size, size_t nmemb, void* /*user*/) {
  return size * nmemb;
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
  const std::string url = url_.ToString();
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "POST");
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_DEFAULT_PROTOCOL, "http");
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, DiscardData);

  MimeBody mime(curl_mime_init(curl.get()));
  if (!mime)
    return false;
  for (const auto& [name, value] : form_fields_) {
    curl_mimepart* part = curl_mime_addpart(mime.get());
    curl_mime_name(part, name.c_str());
    curl_mime_data(part, value.c_str(), CURL_ZERO_TERMINATED);
  }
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
