// Answers a request with a redirect to another URL and no body.
//
// Threading: see cef_resource_handler.h (a platform worker thread).
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_REDIRECT_HANDLER_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_REDIRECT_HANDLER_H_

#include <string>

#include "include/cef_resource_handler.h"

class ResourceRedirectHandler : public CefResourceHandler {
 public:
  explicit ResourceRedirectHandler(std::string target_url);
  ResourceRedirectHandler(const ResourceRedirectHandler&) = delete;
  ResourceRedirectHandler& operator=(const ResourceRedirectHandler&) = delete;

  bool Open(CefRefPtr<CefRequest> request,
            bool& handle_request,
            CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response,
                          int64_t& response_length,
                          CefString& redirectUrl) override;
  void Cancel() override {}

 private:
  ~ResourceRedirectHandler() override = default;

  const std::string target_url_;

  IMPLEMENT_REFCOUNTING(ResourceRedirectHandler);
};

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_REDIRECT_HANDLER_H_
