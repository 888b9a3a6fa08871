/*
 * Open() accepts the request at once without using the callback, and GetResponseHeaders() then
 * answers 302 with the target in both the Location header and redirectUrl and a length of zero, so
 * no body follows.
 */
#include "wrapper/resource_redirect_handler.h"

#include <utility>

ResourceRedirectHandler::ResourceRedirectHandler(std::string target_url)
    : target_url_(std::move(target_url)) {}

bool ResourceRedirectHandler::Open(CefRefPtr<CefRequest> request,
                                   bool& handle_request,
                                   CefRefPtr<CefCallback> callback) {
  handle_request = true;
  return true;
}

void ResourceRedirectHandler::GetResponseHeaders(
    CefRefPtr<CefResponse> response,
    int64_t& response_length,
    CefString& redirectUrl) {
  response->SetStatus(302);
  response->SetStatusText("Found");
  response->SetHeaderByName("Location", target_url_, true);
  response_length = 0;
  redirectUrl = target_url_;
}
