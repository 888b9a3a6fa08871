// Opens addresses outside the client, in the desktop's default handler
// (the user's web browser for http and https).
//
// Threading: main (UI) thread.
#ifndef HANDLER_SYSTEM_EXPLORER_H_
#define HANDLER_SYSTEM_EXPLORER_H_

#include <functional>
#include <string>

#include "include/cef_string.h"

namespace tavri_util {

// Hands an http or https |url| to the desktop's default web browser (no
// shell is involved); other schemes are refused and logged.
void OpenUrlWithSystemExplorer(const CefString& url);

// Replaces the desktop hand-over for tests; an empty function restores it.
using UrlOpenerForTesting = std::function<void(const std::string& url)>;
void SetUrlOpenerForTesting(UrlOpenerForTesting opener);

}  // namespace tavri_util

#endif  // HANDLER_SYSTEM_EXPLORER_H_
