/*
 * Turns command-line switches and CEF settings into WebKit objects for a view: its settings, its
 * background colour and its website policies. Mostly a value is set only when the caller asked for
 * something, which leaves the engine's default in place otherwise. The functions share no state.
 */
#include "src/browser/view_settings.h"

#include <string>

#include "src/browser/user_agent_header.h"

namespace platform {

GRefPtr<WebKitSettings> CreateViewSettings(CefRefPtr<CefCommandLine> switches,
                                           const CefSettings& global,
                                           const CefBrowserSettings& browser) {
  GRefPtr<WebKitSettings> settings =
      GRefPtr<WebKitSettings>::Adopt(webkit_settings_new());
  WebKitSettings* s = settings.get();
  // The switch wins over the global setting. Text that EngineUserAgent cannot bring into a valid
  // form comes back empty, and the engine then keeps its own user agent.
  std::string user_agent = switches->GetSwitchValue("user-agent").ToString();
  if (user_agent.empty())
    user_agent = global.user_agent.ToString();
  user_agent = EngineUserAgent(user_agent);
  if (!user_agent.empty())
    webkit_settings_set_user_agent(s, user_agent.c_str());
  if (switches->HasSwitch("enable-media-stream") ||
      switches->HasSwitch("use-fake-ui-for-media-stream")) {
    webkit_settings_set_enable_media_stream(s, TRUE);
    webkit_settings_set_enable_mediasource(s, TRUE);
  }
  if (switches->HasSwitch("disable-gpu")) {
    webkit_settings_set_hardware_acceleration_policy(
        s, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  const bool developer = switches->HasSwitch("enable-developer-extras") ||
                         switches->HasSwitch("remote-debugging-port");
  webkit_settings_set_enable_developer_extras(s, developer);
  // Zero or less leaves the engine's size; a negative number would turn into a huge one in the
  // unsigned cast.
  if (browser.default_font_size > 0) {
    webkit_settings_set_default_font_size(
        s, static_cast<guint32>(browser.default_font_size));
  }
  if (browser.javascript_disabled)
    webkit_settings_set_enable_javascript(s, FALSE);
  // A CEF browser has no popup blocker: every window.open, also one run by
  // ExecuteJavaScript without a user gesture, reaches OnBeforePopup, which
  // decides (and is told whether there was a gesture).
  webkit_settings_set_javascript_can_open_windows_automatically(s, TRUE);
  return settings;
}

void ApplyViewBackground(WebKitWebView* view, cef_color_t argb) {
  // Only the value 0 as a whole means no colour: 0x00FFFFFF is still applied, as white with zero
  // alpha.
  if (argb == 0)
    return;
  // The alpha byte comes first in |argb| but last in GdkRGBA. 0x80FF0000 gives red 1.0, green and
  // blue 0, and alpha 128 / 255, about 0.5.
  const GdkRGBA rgba = {((argb >> 16) & 0xFF) / 255.0,
                        ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0};
  webkit_web_view_set_background_color(view, &rgba);
}

GRefPtr<WebKitWebsitePolicies> CreateWebsitePolicies(
    CefRefPtr<CefCommandLine> switches) {
  // Without the switch, or with any other value, media may start by itself only while silent.
  const bool no_gesture = switches->GetSwitchValue("autoplay-policy") ==
                          CefString("no-user-gesture-required");
  return GRefPtr<WebKitWebsitePolicies>::Adopt(
      webkit_website_policies_new_with_policies(
          "autoplay",
          no_gesture ? WEBKIT_AUTOPLAY_ALLOW
                     : WEBKIT_AUTOPLAY_ALLOW_WITHOUT_SOUND,
          nullptr));
}

}  // namespace platform
