// The minimal client for browsers created without one and for the popups
// of such browsers: shared handling only, each browser counted as an
// "other" browser of the root window manager.
//
// Threading: UI thread, as BaseClientHandler.
#ifndef HANDLER_DEFAULT_CLIENT_HANDLER_H_
#define HANDLER_DEFAULT_CLIENT_HANDLER_H_

#include <optional>

#include "handler/base_client_handler.h"

namespace client {

class DefaultClientHandler : public BaseClientHandler {
 public:
  // Without a value, the main context's UseAlloyStyleGlobal().
  explicit DefaultClientHandler(std::optional<bool> use_alloy_style);

  // |client| as a DefaultClientHandler, or null when it is another kind.
  static CefRefPtr<DefaultClientHandler> GetForClient(
      CefRefPtr<CefClient> client);

  const void* GetTypeKey() const override { return &kTypeKey; }

  // CefLifeSpanHandler:
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefFrame> frame,
                     int popup_id,
                     const CefString& target_url,
                     const CefString& target_frame_name,
                     cef_window_open_disposition_t target_disposition,
                     bool user_gesture,
                     const CefPopupFeatures& popupFeatures,
                     CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client,
                     CefBrowserSettings& settings,
                     CefRefPtr<CefDictionaryValue>& extra_info,
                     bool* no_javascript_access) override;
  void OnBeforePopupAborted(CefRefPtr<CefBrowser> browser,
                            int popup_id) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  bool use_alloy_style() const { return use_alloy_style_; }

 private:
  static constexpr int kTypeKey = 0;

  const bool use_alloy_style_;

  IMPLEMENT_REFCOUNTING(DefaultClientHandler);
};

}  // namespace client

#endif  // HANDLER_DEFAULT_CLIENT_HANDLER_H_
