// libFuzzer target for the media inspection: every input becomes a file
// that GetFileProps inspects, and whatever it reports must hold together.
//
// The first byte of an input picks the file's extension (which decides
// whether it counts as an image or an audio-only type) and, in its top
// bit, the raw cover form; the rest is the file. See fuzz/README.md.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "diagnostics/file_logger.h"
#include "include/cef_image.h"
#include "media/ff_wrapper.h"
#include "media/frame_geometry.h"

namespace {

constexpr std::array<const char*, 20> kExtensions = {
    "mp4", "mov", "mkv", "webm", "avi", "jpg", "jpeg", "png", "gif", "bmp",
    "mp3", "wav", "ogg", "aac",  "flv", "ts",  "m4a",  "JPG", "bin", ""};

std::string g_folder;

// Ends the run with a report libFuzzer keeps, with the input that did it.
void Fail(const char* what) {
  fprintf(stderr, "broken result: %s\n", what);
  abort();
}

bool WriteInput(const std::string& path, const uint8_t* data, size_t size) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0)
      break;
    written += static_cast<size_t>(n);
  }
  close(fd);
  return written == size;
}

void CheckPng(const std::vector<uint8_t>& cover) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  if (!image->AddPNG(1.0f, cover.data(), cover.size()))
    Fail("the cover is no PNG");
  const size_t bound = client::tavri::kThumbnailBound;
  if (image->GetWidth() == 0 || image->GetWidth() > bound ||
      image->GetHeight() == 0 || image->GetHeight() > bound) {
    Fail("the cover exceeds the bound");
  }
  if (image->GetWidth() % 2 != 0 || image->GetHeight() % 2 != 0)
    Fail("a side of the cover is odd");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The log would fill the disk; the run needs none.
  FileLogger::Destroy(FileLogger::Instance());
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string folder = std::string(base) + "/media-fuzz-XXXXXX";
  if (!mkdtemp(folder.data()))
    abort();
  g_folder = folder;
  // Each input is removed after its run; the folder goes when the run ends.
  atexit([] { rmdir(g_folder.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const bool raw = (data[0] & 0x80) != 0;
  const std::string extension =
      kExtensions[(data[0] & 0x7f) % kExtensions.size()];
  const std::string path =
      g_folder + "/input" + (extension.empty() ? "" : "." + extension);
  if (!WriteInput(path, data + 1, size - 1))
    abort();

  std::vector<uint8_t> cover;
  bool has_video = false;
  bool has_audio = false;
  int duration = 0;
  int rotation = 0;
  int width = 0;
  int height = 0;
  client::tavri::FFWrapper::GetFileProps(path, raw, cover, has_video, has_audio,
                                         duration, rotation, &width, &height);
  unlink(path.c_str());

  if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
    Fail("rotation is no right angle");
  if (duration < 0)
    Fail("negative duration");
  if (width < 0 || height < 0)
    Fail("negative size");
  if (cover.empty())
    return 0;
  if (!has_video)
    Fail("a cover without video");
  if (raw) {
    const size_t expected =
        static_cast<size_t>(width - width % 2) * (height - height % 2) * 4;
    if (cover.size() != expected)
      Fail("raw pixels do not match the frame size");
  } else {
    CheckPng(cover);
  }
  return 0;
}
