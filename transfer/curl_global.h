// libcurl's process-wide set-up, made before any transfer starts.
//
// Threading: any thread.
#ifndef TRANSFER_CURL_GLOBAL_H_
#define TRANSFER_CURL_GLOBAL_H_

namespace client::tavri {

// curl_global_init(CURL_GLOBAL_ALL), once per process however often it is
// called; libcurl would otherwise set itself up inside the first transfer,
// on whatever thread that runs.
void InitCurlGlobally();

}  // namespace client::tavri

#endif  // TRANSFER_CURL_GLOBAL_H_
