// The bytes of one media file for the demuxer, read from a descriptor the
// inspection opened itself, within a deadline.
//
// Reading through a descriptor of our own makes the checks hold for what is
// read: only a regular file is taken (a FIFO or a device named like a video
// would block or never end), and a container that names other files or
// addresses (playlists, concatenation lists) cannot make the demuxer open
// them. The deadline stops every read and every demuxer loop that asks, so
// a file on a stalled mount or one that makes the demuxer search for long
// gives up instead of holding the inspecting thread.
//
// Threading: one thread at a time; the object must outlive the format
// context it is attached to.
#ifndef MEDIA_MEDIA_INPUT_H_
#define MEDIA_MEDIA_INPUT_H_

#include <chrono>
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVIOContext;

namespace client::tavri {

class MediaInput {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MediaInput(Clock::duration budget);
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;
  ~MediaInput();

  // Opens |path| for reading (symbolic links followed) and starts the
  // deadline. False, with errno's reason in |error|, when it cannot be
  // opened or is not a regular file.
  bool Open(const std::string& path, std::string* error);

  // Makes |format| read from this file only; call before
  // avformat_open_input.
  void AttachTo(AVFormatContext* format);

  bool Expired() const;

 private:
  static int Read(void* opaque, uint8_t* buffer, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);
  static int Interrupt(void* opaque);

  const Clock::duration budget_;
  Clock::time_point deadline_;
  int fd_ = -1;
  int64_t size_ = 0;
  AVIOContext* io_ = nullptr;
};

}  // namespace client::tavri

#endif  // MEDIA_MEDIA_INPUT_H_
