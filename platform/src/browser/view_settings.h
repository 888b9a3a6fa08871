// The per-view engine settings: from the process's switches (read once the
// application has seen the command line) and the browser's own settings.
//
//   "user-agent=<text>"                         the user agent (else
//                                               CefSettings::user_agent)
//   "autoplay-policy=no-user-gesture-required"  media plays without a gesture
//   "enable-media-stream",
//   "use-fake-ui-for-media-stream"              camera/microphone APIs on
//   "disable-gpu"                               no hardware acceleration
//   "enable-developer-extras",
//   "remote-debugging-port"                     the web inspector
//
// Threading: UI thread.
#ifndef PLATFORM_SRC_BROWSER_VIEW_SETTINGS_H_
#define PLATFORM_SRC_BROWSER_VIEW_SETTINGS_H_

#include <webkit2/webkit2.h>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "include/cef_command_line.h"

namespace platform {

GRefPtr<WebKitSettings> CreateViewSettings(CefRefPtr<CefCommandLine> switches,
                                           const CefSettings& global,
                                           const CefBrowserSettings& browser);

// Paints |argb| behind the page when it is non-zero.
void ApplyViewBackground(WebKitWebView* view, cef_color_t argb);

GRefPtr<WebKitWebsitePolicies> CreateWebsitePolicies(
    CefRefPtr<CefCommandLine> switches);

}  // namespace platform

#endif  // PLATFORM_SRC_BROWSER_VIEW_SETTINGS_H_
