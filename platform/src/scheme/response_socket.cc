/*
 * Streams a body through a Unix socket pair: Open makes both ends, TakeInputStream gives the read
 * end away, and Write fills the other until the kernel's buffer is full. After kWouldBlock the
 * caller keeps |written|, waits on CreateWritableSource and repeats the same Write.
 */
#include "src/scheme/response_socket.h"

#include <errno.h>
#include <gio/gunixinputstream.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace platform {

ResponseSocket::~ResponseSocket() {
  Close();
}

bool ResponseSocket::Open() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
    return false;
  if (!g_unix_set_fd_nonblocking(fds[1], TRUE, nullptr)) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  write_fd_ = fds[1];
  // TRUE makes the stream own fds[0], so only |write_fd_| is left to close by hand.
  input_stream_ =
      GRefPtr<GInputStream>::Adopt(g_unix_input_stream_new(fds[0], TRUE));
  return true;
}

GRefPtr<GInputStream> ResponseSocket::TakeInputStream() {
  return std::move(input_stream_);
}

ResponseSocket::WriteResult ResponseSocket::Write(const char* data,
                                                  size_t size,
                                                  size_t& written) {
  if (write_fd_ < 0)
    return WriteResult::kClosed;
  while (written < size) {
    const ssize_t count =
        send(write_fd_, data + written, size - written, MSG_NOSIGNAL);
    if (count > 0) {
      written += static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return WriteResult::kWouldBlock;
    return WriteResult::kClosed;
  }
  return WriteResult::kWritten;
}

GUniquePtr<GSource> ResponseSocket::CreateWritableSource() const {
  return GUniquePtr<GSource>(g_unix_fd_source_new(
      write_fd_, static_cast<GIOCondition>(G_IO_OUT | G_IO_ERR | G_IO_HUP)));
}

void ResponseSocket::Close() {
  // The exchange leaves -1 behind, so the destructor may follow an explicit Close without closing
  // a reused descriptor.
  if (write_fd_ >= 0)
    close(std::exchange(write_fd_, -1));
  input_stream_.reset();
}

}  // namespace platform
