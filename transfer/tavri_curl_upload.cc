// TavriCurl: the background upload of one file, on its own thread.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "diagnostics/file_logger.h"
#include "transfer/curl_easy.h"
#include "transfer/tavri_curl.h"
#include "util/regular_file.h"

namespace client::tavri {
namespace {

constexpr char kUploadResultName[] = "onUploadFileComplete";
constexpr char kSizeChanged[] = "file size changed during upload";

// The value of a "Content-Length:" header line, -1 for other lines.
int64_t AnnouncedLength(const std::string& line) {
  constexpr char kName[] = "content-length:";
  constexpr size_t kNameLength = sizeof(kName) - 1;
  if (line.size() <= kNameLength ||
      strncasecmp(line.c_str(), kName, kNameLength) != 0) {
    return -1;
  }
  char* end = nullptr;
  const long long value = strtoll(line.c_str() + kNameLength, &end, 10);
  return end && *end == '\0' && value >= 0 ? value : -1;
}

CefRefPtr<CefDictionaryValue> UploadResult(int code,
                                           const std::string& msg,
                                           int id) {
  CefRefPtr<CefDictionaryValue> result = CefDictionaryValue::Create();
  result->SetInt("code", code);
  result->SetString("msg", msg);
  if (id >= 0)
    result->SetInt("id", id);
  return result;
}

// The file being sent: exactly |size| bytes, the size it had when the
// upload began.
struct UploadSource {
  FILE* file = nullptr;
  int64_t size = 0;
  int64_t sent = 0;
  // The file grew or shrank meanwhile: the body would not be the file.
  bool changed = false;

  bool SizeChanged() {
    struct stat info = {};
    if (fstat(fileno(file), &info) != 0 || info.st_size != size)
      changed = true;
    return changed;
  }
};

size_t read_data(char* ptr, size_t size, size_t nmemb, void* data) {
  auto* source = static_cast<UploadSource*>(data);
  const auto want = static_cast<size_t>(std::min<int64_t>(
      static_cast<int64_t>(size * nmemb), source->size - source->sent));
  if (want == 0)
    return source->SizeChanged() ? CURL_READFUNC_ABORT : 0;
  const size_t got = fread(ptr, 1, want, source->file);
  if (got == 0) {
    // Shorter than it was, or unreadable.
    source->changed = true;
    return CURL_READFUNC_ABORT;
  }
  source->sent += static_cast<int64_t>(got);
  // libcurl may not ask again once the announced size has gone out.
  if (source->sent == source->size && source->SizeChanged())
    return CURL_READFUNC_ABORT;
  return got;
}

// A redirect that keeps the method sends the body again from its start.
int seek_data(void* data, curl_off_t offset, int origin) {
  auto* source = static_cast<UploadSource*>(data);
  if (origin != SEEK_SET || offset < 0 || offset > source->size ||
      fseeko(source->file, static_cast<off_t>(offset), SEEK_SET) != 0) {
    return CURL_SEEKFUNC_CANTSEEK;
  }
  source->sent = offset;
  return CURL_SEEKFUNC_OK;
}

}  // namespace

// static
int TavriCurl::check_up_quit(void* data,
                             int64_t /*dltotal*/,
                             int64_t /*dlnow*/,
                             int64_t ultotal,
                             int64_t ulnow) {
  auto* self = static_cast<TavriCurl*>(data);
  return self->OnProgress(ulnow, ultotal, self->stop_upload_);
}

void TavriCurl::UploadThread(CefRefPtr<CefDictionaryValue> params,
                             UploadCallback callback) {
  CefRefPtr<CefDictionaryValue> result = Upload(params);
  TAVRI_LOG("quit");
  // Last: the callback may drop the last reference to this object.
  if (result && callback)
    std::move(callback).Run(kUploadResultName, result);
}

CefRefPtr<CefDictionaryValue> TavriCurl::Upload(
    CefRefPtr<CefDictionaryValue> params) {
  if (!params->HasKey("url") || !params->HasKey("filePath") ||
      !params->HasKey("id") || !params->HasKey("header")) {
    TAVRI_LOG("curl upload miss key");
    return UploadResult(kUploadMissingParam, "", -1);
  }
  const std::string url = params->GetString("url").ToString();
  const std::string path = params->GetString("filePath").ToString();
  const int id = params->GetInt("id");
  CefRefPtr<CefListValue> header = params->GetList("header");

  // Only a regular file: a FIFO in its place would hold the thread.
  OwnedFile file;
  int64_t size = 0;
  std::string open_error;
  const int fd =
      tavri_util::OpenRegularFileForReading(path, &size, &open_error);
  if (fd >= 0) {
    file.reset(fdopen(fd, "rb"));
    if (!file)
      close(fd);
  }
  if (!file) {
    TAVRI_LOG("curl upload open file failed, path: %s, %s", path.c_str(),
              open_error.c_str());
    return UploadResult(kUploadOpenFailed, "", id);
  }
  EasyHandle curl(curl_easy_init());
  if (!curl) {
    TAVRI_LOG("curl_easy_init fail");
    return UploadResult(kUploadInitFailed, "", id);
  }

  UploadSource source{file.get(), size};
  HeaderList headers;
  const size_t header_count = header ? header->GetSize() : 0;
  for (size_t i = 0; i < header_count; ++i) {
    const std::string line = header->GetString(i).ToString();
    TAVRI_LOG("curl header is %s", line.c_str());
    headers.Append(line.c_str());
    // A length announced by the caller replaces libcurl's own: one that is
    // not the file's any more would send a body of the wrong length.
    const int64_t announced = AnnouncedLength(line);
    if (announced >= 0 && announced != source.size)
      source.changed = true;
  }
  if (source.changed) {
    TAVRI_LOG("File upload failed, res: %s", kSizeChanged);
    stop_upload_ = true;
    return UploadResult(kUploadTransferFailed, kSizeChanged, id);
  }
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  SetCommonOptions(curl.get(), limits_);
  curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "POST");
  curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_DEFAULT_PROTOCOL, "https");
  if (!headers.empty())
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, check_up_quit);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, read_data);
  curl_easy_setopt(curl.get(), CURLOPT_READDATA, &source);
  curl_easy_setopt(curl.get(), CURLOPT_SEEKFUNCTION, seek_data);
  curl_easy_setopt(curl.get(), CURLOPT_SEEKDATA, &source);
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_INFILESIZE_LARGE,
                   static_cast<curl_off_t>(source.size));
  // The storage's answer is not read.
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, write_data);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, nullptr);

  const CURLcode res = curl_easy_perform(curl.get());
  if (res != CURLE_OK) {
    const std::string msg = source.changed ? "file size changed during upload"
                                           : curl_easy_strerror(res);
    TAVRI_LOG("File upload failed, res: %s", msg.c_str());
    stop_upload_ = true;
    return UploadResult(kUploadTransferFailed, msg, id);
  }
  if (stop_upload_)
    return nullptr;
  long http_status = -1;
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &http_status);
  return UploadResult(static_cast<int>(http_status), "", id);
}

}  // namespace client::tavri
