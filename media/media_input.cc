/*
 * Feeds FFmpeg's demuxer from one open descriptor through a custom I/O context. Open sets the
 * deadline, the descriptor and that context, and AttachTo then hangs them on a format context.
 * From there FFmpeg calls back into Read, Seek and Interrupt, which find the object through the
 * opaque pointer, so it must stay at the same address.
 */
#include "media/media_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/regular_file.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace client::tavri {
namespace {

constexpr int kBufferSize = 64 * 1024;

// Nothing besides the chosen file is opened, whatever the container names.
int RefuseNestedOpen(AVFormatContext*,
                     AVIOContext**,
                     const char*,
                     int,
                     AVDictionary**) {
  return AVERROR(EPERM);
}

}  // namespace

MediaInput::MediaInput(Clock::duration budget) : budget_(budget) {}

MediaInput::~MediaInput() {
  if (io_) {
    // FFmpeg may have replaced the buffer allocated in Open, so the context's current one is
    // freed; avio_context_free does not release it.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  if (fd_ >= 0)
    close(fd_);
}

bool MediaInput::Open(const std::string& path, std::string* error) {
  // Set before the file is opened, so that time spent opening counts against the budget.
  deadline_ = Clock::now() + budget_;
  fd_ = tavri_util::OpenRegularFileForReading(path, &size_, error);
  if (fd_ < 0)
    return false;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
  if (!buffer) {
    *error = strerror(ENOMEM);
    return false;
  }
  io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &MediaInput::Read,
                           nullptr, &MediaInput::Seek);
  if (!io_) {
    // No context has taken over the buffer yet, so the destructor would not free it.
    av_free(buffer);
    *error = strerror(ENOMEM);
    return false;
  }
  return true;
}

void MediaInput::AttachTo(AVFormatContext* format) {
  format->pb = io_;
  // Tells FFmpeg that the I/O context belongs to the caller, so closing the format leaves it to
  // the destructor.
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = &RefuseNestedOpen;
  format->interrupt_callback.callback = &MediaInput::Interrupt;
  format->interrupt_callback.opaque = this;
}

bool MediaInput::Expired() const {
  return Clock::now() >= deadline_;
}

// static
int MediaInput::Read(void* opaque, uint8_t* buffer, int size) {
  auto* input = static_cast<MediaInput*>(opaque);
  if (input->Expired())
    return AVERROR_EXIT;
  for (;;) {
    const ssize_t n = read(input->fd_, buffer, static_cast<size_t>(size));
    if (n > 0)
      return static_cast<int>(n);
    if (n == 0)
      return AVERROR_EOF;
    if (errno != EINTR)
      return AVERROR(errno);
  }
}

// static
int64_t MediaInput::Seek(void* opaque, int64_t offset, int whence) {
  auto* input = static_cast<MediaInput*>(opaque);
  // A question about the file's size, which must not move the read position.
  if (whence & AVSEEK_SIZE)
    return input->size_;
  // FFmpeg's own flag bit means nothing to lseek, so only the plain whence value is passed on.
  whence &= ~AVSEEK_FORCE;
  const off_t at = lseek(input->fd_, offset, whence);
  return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// static
int MediaInput::Interrupt(void* opaque) {
  return static_cast<MediaInput*>(opaque)->Expired() ? 1 : 0;
}

}  // namespace client::tavri
