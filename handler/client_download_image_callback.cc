/*
 * Forwards a downloaded image to ClientHandler::NotifyFavicon, which changes to the main thread
 * itself; the image's URL and HTTP status code are not looked at.
 */
#include "handler/client_download_image_callback.h"

#include "include/base/thread_checks.h"

namespace client {

ClientDownloadImageCallback::ClientDownloadImageCallback(
    CefRefPtr<ClientHandler> client_handler)
    : client_handler_(client_handler) {}

void ClientDownloadImageCallback::OnDownloadImageFinished(
    const CefString& image_url,
    int http_status_code,
    CefRefPtr<CefImage> image) {
  REQUIRE_UI_THREAD();
  if (image)
    client_handler_->NotifyFavicon(image);
}

}  // namespace client
