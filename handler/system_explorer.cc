/*
 * Filters, paces and logs the addresses that go to the desktop. A call passes the scheme check
 * first, then the pacer, and only then reaches either the test opener or the platform's launcher.
 * The opener and the pacer are function-local statics made on first use; the mutex guards the
 * opener alone.
 */
#include "handler/system_explorer.h"

#include <mutex>
#include <utility>

#include "diagnostics/file_logger.h"
#include "include/base/thread_checks.h"
#include "include/cef_external_uri.h"
#include "include/cef_parser.h"
#include "util/hand_over_pacer.h"
#include "util/secret_mask.h"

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

HandOverPacer& Pacer() {
  static HandOverPacer pacer(kDesktopHandOverInterval,
                             &std::chrono::steady_clock::now);
  return pacer;
}

// Pages choose these addresses; other schemes would start whatever
// program the desktop registered for them (files, shares, terminals).
bool IsWebUrl(const CefString& url, std::string& scheme) {
  // |scheme| stays empty when the address does not parse, and the caller's log line then shows an
  // empty scheme.
  CefURLParts parts;
  if (!CefParseURL(url, parts))
    return false;
  scheme = parts.scheme.ToString();
  return scheme == "http" || scheme == "https";
}

}  // namespace

void OpenUrlWithSystemExplorer(const CefString& url) {
  REQUIRE_UI_THREAD();
  std::string scheme;
  if (!IsWebUrl(url, scheme)) {
    TAVRI_LOG("OpenUrlWithSystemExplorer: refused scheme \"%s\"",
              scheme.c_str());
    return;
  }
  // The masked copy is for the log only; the desktop gets the address unchanged.
  const std::string masked = MaskUrlSecrets(url.ToString());
  // Asked after the scheme check, so an address refused for its scheme does not use up the
  // interval.
  const HandOverPacer::Decision decision = Pacer().Acquire();
  if (decision.refused > 0) {
    TAVRI_LOG("OpenUrlWithSystemExplorer: %d more addresses refused meanwhile",
              decision.refused);
  }
  if (!decision.allowed) {
    if (decision.report) {
      TAVRI_LOG(
          "OpenUrlWithSystemExplorer: refused, another address went to the "
          "desktop less than %lld ms ago: %s",
          static_cast<long long>(kDesktopHandOverInterval.count()),
          masked.c_str());
    }
    return;
  }
  TAVRI_LOG("OpenUrlWithSystemExplorer: to the desktop: %s", masked.c_str());
  UrlOpenerForTesting opener;
  {
    // The opener is copied under the lock and run outside it, so it may itself call
    // SetUrlOpenerForTesting without a deadlock.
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

void SetHandOverClockForTesting(HandOverClockForTesting clock) {
  if (!clock)
    clock = &std::chrono::steady_clock::now;
  Pacer().Reset(std::move(clock));
}

}  // namespace tavri_util
