// What every transfer of ours shares: owning holders of libcurl's C
// resources and of the files a transfer reads or writes, so that every way
// out of a transfer releases them, and the options that bound a transfer.
//
// Threading: a holder belongs to the thread that uses the resource.
#ifndef TRANSFER_CURL_EASY_H_
#define TRANSFER_CURL_EASY_H_

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "transfer/tavri_curl.h"

namespace client::tavri {

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MimeBody = std::unique_ptr<curl_mime, MimeDeleter>;
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

// A header list that grows by Append; curl_slist_append returns the new
// head (or null, leaving the old list as it was), which this keeps straight.
class HeaderList {
 public:
  // False when libcurl could not take the line.
  bool Append(const char* line) {
    curl_slist* old = list_.release();
    curl_slist* head = curl_slist_append(old, line);
    list_.reset(head ? head : old);
    return head != nullptr;
  }
  curl_slist* get() const { return list_.get(); }
  bool empty() const { return !list_; }

 private:
  std::unique_ptr<curl_slist, HeaderListDeleter> list_;
};

// No proxy for any host, signals left alone (the process has many threads),
// and |limits| on connecting and on a stalled transfer.
inline void SetCommonOptions(CURL* curl, const TavriCurl::Limits& limits) {
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connect_timeout_ms);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stall_timeout_s);
}

}  // namespace client::tavri

#endif  // TRANSFER_CURL_EASY_H_
