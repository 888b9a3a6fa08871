// Opens addresses outside the client, in the desktop's default handler
// (the user's web browser for http and https).
//
// Threading: main (UI) thread.
#ifndef HANDLER_SYSTEM_EXPLORER_H_
#define HANDLER_SYSTEM_EXPLORER_H_

#include <chrono>
#include <functional>
#include <string>

#include "include/cef_string.h"

namespace tavri_util {

// At most one address goes to the desktop in this time; pages decide what
// is opened here, with or without the user's doing.
inline constexpr std::chrono::milliseconds kDesktopHandOverInterval{1000};

// Hands an http or https |url| to the desktop's default web browser (no
// shell is involved), at most one per kDesktopHandOverInterval; other
// schemes, and addresses that come sooner, are refused. Every hand-over
// is logged, and refusals at most once per interval with their count.
void OpenUrlWithSystemExplorer(const CefString& url);

// Replaces the desktop hand-over for tests; an empty function restores it.
using UrlOpenerForTesting = std::function<void(const std::string& url)>;
void SetUrlOpenerForTesting(UrlOpenerForTesting opener);

// Paces hand-overs by |clock| from now on, as if none had happened yet; an
// empty function restores the steady clock.
using HandOverClockForTesting =
    std::function<std::chrono::steady_clock::time_point()>;
void SetHandOverClockForTesting(HandOverClockForTesting clock);

}  // namespace tavri_util

#endif  // HANDLER_SYSTEM_EXPLORER_H_
