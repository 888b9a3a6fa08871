// TavriCurl: the background download, on its own thread.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <type_traits>

#include "diagnostics/file_logger.h"
#include "transfer/curl_easy.h"
#include "transfer/tavri_curl.h"
#include "util/safe_path.h"

namespace client::tavri {

static_assert(std::is_same_v<curl_off_t, int64_t>,
              "the progress callbacks take libcurl's offsets as int64_t");

namespace {

constexpr long kReceiveBufferSize = 256 * 1024;
// Tries for a temporary name nobody else holds.
constexpr int kTemporaryNameTries = 8;

// The target file while it arrives: a hidden, unique name in the target
// folder (so that the final rename stays on one file system), created with
// the ordinary permissions (the umask applies, as for the final file).
struct PartialFile {
  std::string path;
  OwnedFile file;
};

PartialFile CreatePartialFile(const std::string& folder) {
  std::random_device random;
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    char name[64];
    snprintf(name, sizeof(name), "/.solvenda-%08x%08x.part", random(),
             random());
    PartialFile partial{folder + name, nullptr};
    const int fd = open(partial.path.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return {};
    partial.file.reset(fdopen(fd, "wb"));
    if (!partial.file) {
      close(fd);
      unlink(partial.path.c_str());
      return {};
    }
    return partial;
  }
  return {};
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Where write_data puts the body and how much it wrote.
struct DownloadSink {
  FILE* file = nullptr;
  int64_t written = 0;
};

}  // namespace

struct TavriCurl::DownloadOutcome {
  bool stopped = false;
  cef_urlrequest_status_t status = UR_FAILED;
  std::string result;
  std::string error;
};

// static
size_t TavriCurl::write_data(char* ptr, size_t size, size_t nmemb, void* data) {
  auto* sink = static_cast<DownloadSink*>(data);
  const size_t bytes = size * nmemb;
  if (!sink || !sink->file)
    return bytes;
  const size_t written = fwrite(ptr, 1, bytes, sink->file);
  sink->written += static_cast<int64_t>(written);
  // Fewer bytes than given makes libcurl stop with a write error.
  return written;
}

// static
int TavriCurl::check_down_quit(void* data,
                               int64_t dltotal,
                               int64_t dlnow,
                               int64_t /*ultotal*/,
                               int64_t /*ulnow*/) {
  auto* self = static_cast<TavriCurl*>(data);
  return self->OnProgress(dlnow, dltotal, self->stop_download_);
}

void TavriCurl::DownloadThread() {
  TAVRI_LOG("enter");
  DownloadOutcome outcome = Fetch();
  DownloadCallback callback;
  if (!outcome.stopped)
    callback = std::move(completion_callback_);
  downloading_ = false;
  TAVRI_LOG("quit");
  // Last: the callback may drop the last reference to this object.
  if (callback)
    std::move(callback).Run(outcome.status, outcome.result, outcome.error);
}

TavriCurl::DownloadOutcome TavriCurl::Fetch() {
  DownloadOutcome outcome;
  outcome.result = url_.ToString();
  const std::string name = file_name_.ToString();
  if (!tavri_util::IsPlainFileName(name)) {
    TAVRI_LOG("refused file name: %s", name.c_str());
    outcome.error = "invalid file name";
    return outcome;
  }
  EasyHandle curl(curl_easy_init());
  if (!curl) {
    outcome.error = "curl_easy_init failed";
    TAVRI_LOG("%s", outcome.error.c_str());
    return outcome;
  }
  const std::string path = file_path_.ToString();
  PartialFile partial = CreatePartialFile(FolderOf(path));
  if (!partial.file) {
    TAVRI_LOG("Open file failed, %s", path.c_str());
    outcome.error = "open file failed";
    return outcome;
  }

  const std::string url = url_.ToString();
  DownloadSink sink{partial.file.get(), 0};
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  SetCommonOptions(curl.get(), limits_);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, check_down_quit);
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, write_data);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
  // Larger reads than libcurl's 16 KiB: fewer calls for a large file.
  curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  const CURLcode res = curl_easy_perform(curl.get());
  long http_status = -1;
  if (res == CURLE_OK) {
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &http_status);
    TAVRI_LOG("curl_easy_getinfo httpcode:%d", static_cast<int>(http_status));
  } else {
    outcome.error =
        std::string("curl_easy_perform failed, ") + curl_easy_strerror(res);
    TAVRI_LOG("curl_easy_perform failed, res: %s", curl_easy_strerror(res));
  }
  // The last buffered bytes reach the disk here, and may not fit.
  const bool closed = fclose(partial.file.release()) == 0;
  const int close_error = errno;

  const bool complete = res == CURLE_OK && http_status == 200 && closed;
  const bool right_size = expected_size_ < 0 || sink.written == expected_size_;
  if (stop_download_) {
    outcome.stopped = true;
  } else if (res == CURLE_OK && !closed) {
    outcome.error = std::string("write file failed, ") + strerror(close_error);
    TAVRI_LOG("%s, %s", outcome.error.c_str(), path.c_str());
  } else if (complete && !right_size) {
    TAVRI_LOG("file size mismatch, expected %" PRId64 ", got %" PRId64 ", %s",
              expected_size_, sink.written, path.c_str());
    outcome.result = path;
    outcome.error = "file size mismatch";
  } else if (complete && rename(partial.path.c_str(), path.c_str()) != 0) {
    outcome.error = std::string("rename file failed, ") + strerror(errno);
    TAVRI_LOG("%s, %s", outcome.error.c_str(), path.c_str());
  } else if (complete) {
    outcome.status = UR_SUCCESS;
    outcome.result = path;
    return outcome;
  }
  // Nothing of an unfinished file stays behind.
  unlink(partial.path.c_str());
  return outcome;
}

}  // namespace client::tavri
