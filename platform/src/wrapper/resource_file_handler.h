// Serves a file that is already open, with status 200. The file is read in
// Read, which the platform calls on a worker thread.
//
// Threading: see cef_resource_handler.h (a platform worker thread).
#ifndef PLATFORM_SRC_WRAPPER_RESOURCE_FILE_HANDLER_H_
#define PLATFORM_SRC_WRAPPER_RESOURCE_FILE_HANDLER_H_

#include <cstdint>
#include <string>

#include "include/cef_resource_handler.h"

class ResourceFileHandler : public CefResourceHandler {
 public:
  // Opens |path| for reading; null when it cannot be opened.
  static CefRefPtr<CefResourceHandler> Open(const std::string& path,
                                            std::string mime_type);

  ResourceFileHandler(const ResourceFileHandler&) = delete;
  ResourceFileHandler& operator=(const ResourceFileHandler&) = delete;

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
  ResourceFileHandler(int fd, int64_t size, std::string mime_type);
  ~ResourceFileHandler() override;

  void Close();

  int fd_;
  const int64_t size_;
  const std::string mime_type_;

  IMPLEMENT_REFCOUNTING(ResourceFileHandler);
};

#endif  // PLATFORM_SRC_WRAPPER_RESOURCE_FILE_HANDLER_H_
