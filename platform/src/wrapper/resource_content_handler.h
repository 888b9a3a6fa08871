// Serves a string from memory with status 200.
//
// Threading: see cef_resource_handler.h (a platform worker thread).
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_CONTENT_HANDLER_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_CONTENT_HANDLER_H_

#include <cstddef>
#include <string>

#include "include/cef_resource_handler.h"

// A resource handler that owns its text and MIME type and hands the text out once from front to
// back. The offset never moves backwards, so one instance serves one response and a second
// response needs a new instance.
class ResourceContentHandler : public CefResourceHandler {
 public:
  ResourceContentHandler(std::string content, std::string mime_type);
  ResourceContentHandler(const ResourceContentHandler&) = delete;
  ResourceContentHandler& operator=(const ResourceContentHandler&) = delete;

  bool Open(CefRefPtr<CefRequest> request,
            bool& handle_request,
            CefRefPtr<CefCallback> callback) override;
  void GetResponseHeaders(CefRefPtr<CefResponse> response,
                          int64_t& response_length,
                          CefString& redirectUrl) override;
  bool Read(void* data_out,
            int bytes_to_read,
            int& bytes_read,
            CefRefPtr<CefResourceReadCallback> callback) override;
  void Cancel() override;

 private:
  // Private because the reference count ends the object's life; nobody deletes it directly.
  ~ResourceContentHandler() override = default;

  const std::string content_;
  const std::string mime_type_;
  // Next byte to hand out. It stays between 0 and content_.size(), and reaching the size means the
  // response is finished.
  size_t offset_ = 0;

  IMPLEMENT_REFCOUNTING(ResourceContentHandler);
};

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_CONTENT_HANDLER_H_
