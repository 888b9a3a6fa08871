/*
 * Initialises libcurl once; concurrent callers wait until that first call finishes.
 */
#include "transfer/curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace client::tavri {

void InitCurlGlobally() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

}  // namespace client::tavri
