/*
 * Finds the video nodes of a folder and tries to get one frame from each that can capture.
 * CheckNode opens a node, asks for its capabilities and picks mapped streaming (StreamFrame) or,
 * without it, plain reads (ReadFrame). Both wait through WaitReadable, which sleeps in slices so
 * that the time limit is noticed. Nodes are checked one after another in number order, and what is
 * no capture device is left out of the result.
 */
#include "helpers/device_probe/camera_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "helpers/device_probe/device_probe_interface.h"

namespace device_probe {
namespace {

constexpr char kNodePrefix[] = "video";
constexpr unsigned kBufferCount = 2;

// An open file descriptor, closed with the object.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    // A failed open gives a negative descriptor, which must not be closed.
    if (fd_ >= 0)
      close(fd_);
  }
  int get() const { return fd_; }

 private:
  const int fd_;
};

// A buffer of the driver, mapped into this process.
struct Mapping {
  // MAP_FAILED marks an entry not mapped yet, which the clean-up in StreamFrame skips.
  void* address = MAP_FAILED;
  size_t length = 0;
};

int Ioctl(int fd, unsigned long request, void* argument) {
  int result = -1;
  // A signal may interrupt the call before it is done; it is then repeated. Other errors go back
  // to the caller with errno intact.
  do {
    result = ioctl(fd, request, argument);
  } while (result < 0 && errno == EINTR);
  return result;
}

// "video<digits>"; its number, for ordering.
std::optional<int> NodeNumber(const char* name) {
  // sizeof counts the closing zero as well, so the prefix is 6 - 1 = 5 characters.
  const size_t prefix = sizeof(kNodePrefix) - 1;
  if (std::strncmp(name, kNodePrefix, prefix) != 0 || name[prefix] == '\0')
    return std::nullopt;
  int number = 0;
  for (const char* c = name + prefix; *c; ++c) {
    // The limit is tested before the next digit is added, so the number never exceeds 100000 * 10
    // + 9 = 1000009 and cannot overflow an int.
    if (*c < '0' || *c > '9' || number > 100000)
      return std::nullopt;
    number = number * 10 + (*c - '0');
  }
  return number;
}

std::vector<std::pair<int, std::string>> Nodes(const std::string& folder) {
  std::vector<std::pair<int, std::string>> nodes;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), &closedir);
  if (!dir)
    return nodes;
  while (dirent* entry = readdir(dir.get())) {
    if (std::optional<int> number = NodeNumber(entry->d_name))
      nodes.emplace_back(*number, folder + "/" + entry->d_name);
  }
  // readdir gives no useful order. Sorting by number puts "video2" before "video10", which sorting
  // by name would not.
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

// The capabilities of the node itself (one function of a device).
uint32_t NodeCapabilities(const v4l2_capability& caps) {
  // |capabilities| covers the whole physical device, while |device_caps| covers this node and is
  // valid only when the flag is set. Without this choice, a metadata node could pass for a camera
  // because its sibling captures.
  return (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps
                                                    : caps.capabilities;
}

std::string CardName(const v4l2_capability& caps, const std::string& path) {
  const auto* card = reinterpret_cast<const char*>(caps.card);
  // The length is bounded by the field, so a name that fills it without a closing zero is not read
  // past its end.
  const size_t length = strnlen(card, sizeof(caps.card));
  return length ? std::string(card, length) : path;
}

// Waits for the next frame; true when one came before |stop|.
bool WaitReadable(int fd, const CheckStop& stop) {
  while (!stop.Due()) {
    pollfd item = {fd, POLLIN, 0};
    const int ready = poll(&item, 1, stop.SliceMs());
    // An interrupted or timed-out poll falls through to the next round; other errors end the wait.
    if (ready < 0 && errno != EINTR)
      return false;
    if (ready > 0)
      return (item.revents & POLLIN) != 0;
  }
  return false;
}

// Streams through buffers shared with the driver: request, map and queue them, start, then take
// frames until a good one comes. Each exit after the request goes through |release|, and the
// stream is stopped before that if it was started.
int32_t StreamFrame(int fd, const CheckStop& stop) {
  v4l2_requestbuffers request = {};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  // The driver may grant a different number of buffers than asked, so what follows uses
  // |request.count|, not kBufferCount.
  if (Ioctl(fd, VIDIOC_REQBUFS, &request) < 0 || request.count == 0)
    return kDeviceOpenFailed;
  std::vector<Mapping> mappings(request.count);
  auto release = [&] {
    for (const Mapping& mapping : mappings) {
      if (mapping.address != MAP_FAILED)
        munmap(mapping.address, mapping.length);
    }
    // A request for zero buffers frees those the driver holds; it comes after the unmapping, since
    // mapped buffers may not be freed.
    v4l2_requestbuffers none = {};
    none.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    none.memory = V4L2_MEMORY_MMAP;
    Ioctl(fd, VIDIOC_REQBUFS, &none);
  };
  for (unsigned i = 0; i < request.count; ++i) {
    v4l2_buffer buffer = {};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (Ioctl(fd, VIDIOC_QUERYBUF, &buffer) < 0) {
      release();
      return kDeviceOpenFailed;
    }
    mappings[i].length = buffer.length;
    // Stored before it is tested, so that |release| also unmaps this buffer when queueing it
    // fails.
    mappings[i].address = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE,
                               MAP_SHARED, fd, buffer.m.offset);
    if (mappings[i].address == MAP_FAILED ||
        Ioctl(fd, VIDIOC_QBUF, &buffer) < 0) {
      release();
      return kDeviceOpenFailed;
    }
  }
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // A camera in use by another program refuses to stream (EBUSY).
  if (Ioctl(fd, VIDIOC_STREAMON, &type) < 0) {
    release();
    return kDeviceOpenFailed;
  }
  int32_t status = kDeviceNoFrames;
  while (status == kDeviceNoFrames && WaitReadable(fd, stop)) {
    v4l2_buffer buffer = {};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    // Takes a filled buffer back from the driver. On a non-blocking descriptor EAGAIN only means
    // that none is ready, so the wait goes on.
    if (Ioctl(fd, VIDIOC_DQBUF, &buffer) < 0) {
      if (errno == EAGAIN)
        continue;
      status = kDeviceOpenFailed;
      break;
    }
    if (buffer.bytesused > 0 && !(buffer.flags & V4L2_BUF_FLAG_ERROR))
      status = kDeviceWorks;
    else
      Ioctl(fd, VIDIOC_QBUF, &buffer);  // a broken frame: wait for the next
  }
  Ioctl(fd, VIDIOC_STREAMOFF, &type);
  release();
  return status;
}

int32_t ReadFrame(int fd, const CheckStop& stop) {
  v4l2_format format = {};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(fd, VIDIOC_G_FMT, &format) < 0)
    return kDeviceOpenFailed;
  // At least one byte: a size of 0 would make each read ask for nothing and return 0, so that no
  // frame could be noticed.
  std::vector<unsigned char> frame(
      std::max<size_t>(format.fmt.pix.sizeimage, 1));
  while (WaitReadable(fd, stop)) {
    const ssize_t got = read(fd, frame.data(), frame.size());
    if (got > 0)
      return kDeviceWorks;
    // A read of 0 bytes, EAGAIN or EINTR leads back to the wait; other errors end the check.
    if (got < 0 && errno != EAGAIN && errno != EINTR)
      return kDeviceOpenFailed;
  }
  return kDeviceNoFrames;
}

// Nothing for a node that is no video capture device.
std::optional<CheckedDevice> CheckNode(const std::string& path,
                                       const CheckStop& stop) {
  // Non-blocking: a frame is waited for with poll, never in the driver.
  Descriptor fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    // A node users may not open still is a camera they should hear of.
    struct stat info = {};
    if (stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode))
      return CheckedDevice{path, kDeviceOpenFailed};
    return std::nullopt;
  }
  struct stat info = {};
  // Looks at the file that was opened rather than at the path again, before any video request is
  // sent to it.
  if (fstat(fd.get(), &info) != 0 || !S_ISCHR(info.st_mode))
    return std::nullopt;
  v4l2_capability caps = {};
  if (Ioctl(fd.get(), VIDIOC_QUERYCAP, &caps) < 0)
    return std::nullopt;
  const uint32_t node_caps = NodeCapabilities(caps);
  if (!(node_caps & V4L2_CAP_VIDEO_CAPTURE))
    return std::nullopt;
  CheckedDevice device{CardName(caps, path), kDeviceNoFrames};
  // A capture node reached after the time is up is still listed, as kDeviceNoFrames, without being
  // tried.
  if (stop.Due())
    return device;
  // Gives each camera its own limit, so one that sends no frames does not use up the time of the
  // rest.
  const CheckStop limit = stop.Within(kCameraLimitMs);
  if (node_caps & V4L2_CAP_STREAMING)
    device.status = StreamFrame(fd.get(), limit);
  else if (node_caps & V4L2_CAP_READWRITE)
    device.status = ReadFrame(fd.get(), limit);
  else
    device.status = kDeviceOpenFailed;
  return device;
}

}  // namespace

std::vector<CheckedDevice> CheckCameras(const std::string& device_folder,
                                        const CheckStop& stop) {
  std::vector<CheckedDevice> cameras;
  for (const auto& node : Nodes(device_folder)) {
    if (std::optional<CheckedDevice> camera = CheckNode(node.second, stop))
      cameras.push_back(std::move(*camera));
  }
  return cameras;
}

}  // namespace device_probe
