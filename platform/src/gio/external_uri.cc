#include "include/cef_external_uri.h"

#include <gio/gio.h>

#include <string>

#include "include/base/thread_checks.h"
#include "src/glib/g_error_holder.h"
#include "src/glib/g_unique_ptr.h"

bool CefLaunchExternalURI(const CefString& uri) {
  REQUIRE_UI_THREAD();
  const std::string text = uri.ToString();
  GUniqueChars scheme(g_uri_parse_scheme(text.c_str()));
  if (!scheme)
    return false;
  // GIO looks up the scheme's registered application and starts it with
  // the address as one argument; no shell sees the text.
  GErrorHolder error;
  if (!g_app_info_launch_default_for_uri(text.c_str(), nullptr, error.out())) {
    g_warning("cannot open an address of scheme %s: %s", scheme.get(),
              error.message());
    return false;
  }
  return true;
}
