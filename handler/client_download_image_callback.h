// Hands a downloaded favicon to the client handler that asked for it.
//
// Threading: OnDownloadImageFinished runs on the UI thread.
#ifndef HANDLER_CLIENT_DOWNLOAD_IMAGE_CALLBACK_H_
#define HANDLER_CLIENT_DOWNLOAD_IMAGE_CALLBACK_H_

#include <cstdint>

#include "handler/client_handler.h"
#include "include/cef_download_image_callback.h"

namespace client {

class ClientDownloadImageCallback : public CefDownloadImageCallback {
 public:
  explicit ClientDownloadImageCallback(CefRefPtr<ClientHandler> client_handler);
  ClientDownloadImageCallback(const ClientDownloadImageCallback&) = delete;
  ClientDownloadImageCallback& operator=(const ClientDownloadImageCallback&) =
      delete;

  // A null |image| (nothing could be decoded) is dropped.
  void OnDownloadImageFinished(const CefString& image_url,
                               int http_status_code,
                               CefRefPtr<CefImage> image) override;

 private:
  CefRefPtr<ClientHandler> client_handler_;

  IMPLEMENT_REFCOUNTING(ClientDownloadImageCallback);
};

}  // namespace client

#endif  // HANDLER_CLIENT_DOWNLOAD_IMAGE_CALLBACK_H_
