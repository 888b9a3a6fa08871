// The public registration functions of cef_scheme.h.
#include "include/cef_scheme.h"

#include <glib.h>

#include <string>
#include <vector>

#include "include/base/thread_checks.h"
#include "include/cef_task.h"
#include "src/browser/web_context.h"
#include "src/scheme/scheme_handler_registry.h"

// The result is that of the registry: false for an empty scheme name, true otherwise, also when a
// null |factory| takes a registration away.
bool CefRegisterSchemeHandlerFactory(
    const CefString& scheme_name,
    const CefString& domain_name,
    CefRefPtr<CefSchemeHandlerFactory> factory) {
  REQUIRE_UI_THREAD();
  return platform::SchemeHandlerRegistry::Get().Register(
      scheme_name.ToString(), domain_name.ToString(), factory);
}

// Drops the factories only; restrictions set through CefRestrictSchemeToFrameOrigins stay in
// force.
bool CefClearSchemeHandlerFactories() {
  REQUIRE_UI_THREAD();
  platform::SchemeHandlerRegistry::Get().Clear();
  return true;
}

bool CefRestrictSchemeToFrameOrigins(
    const CefString& scheme_name,
    const std::vector<CefString>& origins,
    CefRefPtr<CefCompletionCallback> callback) {
  platform::WebContext* context = platform::WebContext::Get();
  // On each of these refusals |callback| is dropped without running, so a caller has to look at
  // the result before waiting for it.
  if (!CefCurrentlyOn(TID_UI) || !context || scheme_name.empty())
    return false;
  std::string scheme = scheme_name.ToString();
  // Schemes compare without ASCII case; the engine names them in lower case.
  for (char& c : scheme)
    c = g_ascii_tolower(c);
  std::vector<std::string> entries;
  entries.reserve(origins.size());
  for (const CefString& origin : origins)
    entries.push_back(origin.ToString());
  // An empty |origins| is passed on as it is, and then no frame may use the scheme. True says only
  // that the restriction was taken up; |callback| tells when compiling has ended.
  context->frame_guard().Restrict(scheme, entries, callback);
  return true;
}
