/*
 * Serves a string in pieces, with one offset as the only state that changes. Opening finishes at
 * once, the headers announce the full length, and each read copies the next piece and moves the
 * offset on until the content is used up.
 */
#include "src/wrapper/resource_content_handler.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "include/base/thread_checks.h"

ResourceContentHandler::ResourceContentHandler(std::string content,
                                               std::string mime_type)
    : content_(std::move(content)), mime_type_(std::move(mime_type)) {}

bool ResourceContentHandler::Open(CefRefPtr<CefRequest> request,
                                  bool& handle_request,
                                  CefRefPtr<CefCallback> callback) {
  REQUIRE_NOT_UI_THREAD();
  handle_request = true;
  return true;
}

void ResourceContentHandler::GetResponseHeaders(CefRefPtr<CefResponse> response,
                                                int64_t& response_length,
                                                CefString& redirectUrl) {
  REQUIRE_NOT_UI_THREAD();
  response->SetStatus(200);
  response->SetStatusText("OK");
  response->SetMimeType(mime_type_);
  response_length = static_cast<int64_t>(content_.size());
}

bool ResourceContentHandler::Read(void* data_out,
                                  int bytes_to_read,
                                  int& bytes_read,
                                  CefRefPtr<CefResourceReadCallback> callback) {
  REQUIRE_NOT_UI_THREAD();
  bytes_read = 0;
  if (offset_ >= content_.size() || bytes_to_read <= 0)
    return false;
  // With 10 bytes of content and room for 4, successive reads give 4, 4 and 2 bytes; the next one
  // returns false with bytes_read at 0.
  const size_t count =
      std::min(content_.size() - offset_, static_cast<size_t>(bytes_to_read));
  std::memcpy(data_out, content_.data() + offset_, count);
  offset_ += count;
  bytes_read = static_cast<int>(count);
  return true;
}

void ResourceContentHandler::Cancel() {
  REQUIRE_NOT_UI_THREAD();
  // Moving the offset to the end makes any later Read report that nothing is left.
  offset_ = content_.size();
}
