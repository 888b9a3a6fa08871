/*
 * Streams a regular file through a descriptor that the handler owns. The static Open does the
 * checks and builds a handler only for a usable file; reads then advance the descriptor's own
 * position. End of file, a read error, cancelling and destruction all lead to Close, after which
 * the descriptor is -1.
 */
#include "src/wrapper/resource_file_handler.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "include/base/thread_checks.h"

// static
CefRefPtr<CefResourceHandler> ResourceFileHandler::Open(const std::string& path,
                                                        std::string mime_type) {
  REQUIRE_NOT_UI_THREAD();
  // O_NOFOLLOW refuses a path whose last component is a symbolic link; links in earlier
  // directories are still followed.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return nullptr;
  struct stat info;
  // Asks the open descriptor, not the path, so type and size belong to the file that will be read
  // even if the path is replaced meanwhile. The type check matters because a directory can be
  // opened read-only too.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  return new ResourceFileHandler(fd, static_cast<int64_t>(info.st_size),
                                 std::move(mime_type));
}

ResourceFileHandler::ResourceFileHandler(int fd,
                                         int64_t size,
                                         std::string mime_type)
    : fd_(fd), size_(size), mime_type_(std::move(mime_type)) {}

ResourceFileHandler::~ResourceFileHandler() {
  Close();
}

bool ResourceFileHandler::Open(CefRefPtr<CefRequest> request,
                               bool& handle_request,
                               CefRefPtr<CefCallback> callback) {
  REQUIRE_NOT_UI_THREAD();
  handle_request = true;
  return fd_ >= 0;
}

void ResourceFileHandler::GetResponseHeaders(CefRefPtr<CefResponse> response,
                                             int64_t& response_length,
                                             CefString& redirectUrl) {
  REQUIRE_NOT_UI_THREAD();
  response->SetStatus(200);
  response->SetStatusText("OK");
  response->SetMimeType(mime_type_);
  response_length = size_;
}

bool ResourceFileHandler::Read(void* data_out,
                               int bytes_to_read,
                               int& bytes_read,
                               CefRefPtr<CefResourceReadCallback> callback) {
  REQUIRE_NOT_UI_THREAD();
  bytes_read = 0;
  if (fd_ < 0 || bytes_to_read <= 0)
    return false;
  ssize_t count;
  do {
    count = read(fd_, data_out, static_cast<size_t>(bytes_to_read));
  } while (count < 0 && errno == EINTR);
  // Zero is end of file and a negative count an error; both end the response the same way.
  if (count <= 0) {
    Close();
    return false;
  }
  bytes_read = static_cast<int>(count);
  return true;
}

void ResourceFileHandler::Cancel() {
  REQUIRE_NOT_UI_THREAD();
  Close();
}

void ResourceFileHandler::Close() {
  // The member becomes -1 before the descriptor is closed, so a repeated Close does nothing and
  // cannot hit a reused number.
  if (fd_ >= 0)
    close(std::exchange(fd_, -1));
}
