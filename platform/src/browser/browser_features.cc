/*
 * Builds one object per feature around the same browser pointer and passes the close and each new
 * main-frame document on to them.
 */
#include "src/browser/browser_features.h"

#include "include/cef_client.h"
#include "src/browser/browser_impl.h"

namespace platform {

BrowserFeatures::BrowserFeatures(BrowserImpl* browser)
    : browser_(browser),
      offline_(browser),
      certificates_(browser),
      authentication_(browser),
      link_clicks_(browser),
      popups_(browser),
      focus_(browser),
      fullscreen_(browser),
      permissions_(browser),
      dev_tools_(browser) {}

BrowserFeatures::~BrowserFeatures() = default;

// Goes through the features in the reverse of their construction order, as destruction would.
void BrowserFeatures::Disconnect() {
  dev_tools_.Disconnect();
  permissions_.Disconnect();
  fullscreen_.Disconnect();
  focus_.Disconnect();
  popups_.Disconnect();
  link_clicks_.Disconnect();
  authentication_.Disconnect();
  certificates_.Disconnect();
  offline_.Disconnect();
}

void BrowserFeatures::OnMainFrameDocument() {
  // The offline switch handles the new document before the client's handler hears of it.
  offline_.OnMainFrameDocument();
  CefRefPtr<CefClient> client = browser_->client();
  CefRefPtr<CefRequestHandler> handler =
      client ? client->GetRequestHandler() : nullptr;
  if (handler)
    handler->OnDocumentAvailableInMainFrame(browser_);
}

}  // namespace platform
