// The channel that carries a natively served response body to the web
// engine: a connected socket pair whose read end the engine reads as a
// stream on the UI loop, while a worker writes the other end without ever
// blocking (a full channel is reported, and a source says when it drains).
// A socket rather than a pipe, so that a write after the engine let go of
// its end fails with EPIPE instead of raising SIGPIPE.
//
// Threading: the write side belongs to one thread at a time; the input
// stream goes to the UI thread.
#ifndef PLATFORM_SRC_SCHEME_RESPONSE_SOCKET_H_
#define PLATFORM_SRC_SCHEME_RESPONSE_SOCKET_H_

#include <gio/gio.h>

#include <cstddef>

#include "src/glib/g_ref_ptr.h"
#include "src/glib/g_unique_ptr.h"

namespace platform {

class ResponseSocket {
 public:
  enum class WriteResult {
    kWritten,     // everything was written
    kWouldBlock,  // the channel is full; wait for CreateWritableSource
    kClosed,      // the reader is gone
  };

  ResponseSocket() = default;
  ResponseSocket(const ResponseSocket&) = delete;
  ResponseSocket& operator=(const ResponseSocket&) = delete;
  ~ResponseSocket();

  // False when no socket pair can be made.
  bool Open();
  // The read end, for the engine. Null before Open or after the first call.
  GRefPtr<GInputStream> TakeInputStream();
  // Writes from |data| + |written| up to |size|, advancing |written|.
  WriteResult Write(const char* data, size_t size, size_t& written);
  // Fires (unattached) once the channel can take more bytes or the reader
  // has gone.
  GUniquePtr<GSource> CreateWritableSource() const;
  // Ends the body: the reader sees end-of-stream once it has read the rest.
  void Close();

 private:
  int write_fd_ = -1;
  GRefPtr<GInputStream> input_stream_;
};

}  // namespace platform

#endif  // PLATFORM_SRC_SCHEME_RESPONSE_SOCKET_H_
