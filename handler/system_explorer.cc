#include "handler/system_explorer.h"

#include <mutex>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/cef_external_uri.h"
#include "include/cef_parser.h"

namespace tavri_util {
namespace {

std::mutex& OpenerMutex() {
  static std::mutex mutex;
  return mutex;
}

UrlOpenerForTesting& Opener() {
  static UrlOpenerForTesting opener;
  return opener;
}

// Pages choose these addresses; other schemes would start whatever
// program the desktop registered for them (files, shares, terminals).
bool IsWebUrl(const CefString& url, std::string& scheme) {
  CefURLParts parts;
  if (!CefParseURL(url, parts))
    return false;
  scheme = parts.scheme.ToString();
  return scheme == "http" || scheme == "https";
}

}  // namespace

void OpenUrlWithSystemExplorer(const CefString& url) {
  std::string scheme;
  if (!IsWebUrl(url, scheme)) {
    TAVRI_LOG("OpenUrlWithSystemExplorer: refused scheme \"%s\"",
              scheme.c_str());
    return;
  }
  UrlOpenerForTesting opener;
  {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    opener = Opener();
  }
  if (opener) {
    opener(url.ToString());
    return;
  }
  CefLaunchExternalURI(url);
}

void SetUrlOpenerForTesting(UrlOpenerForTesting opener) {
  std::lock_guard<std::mutex> lock(OpenerMutex());
  Opener() = std::move(opener);
}

}  // namespace tavri_util
