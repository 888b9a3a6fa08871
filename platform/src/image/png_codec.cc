/*
 * Converts between raw RGBA pixels and PNG data held in memory. Encoding drops the alpha channel
 * first if asked, then runs libpng twice, once for the size and once for the bytes. Decoding reads
 * the header, checks the pixel count and only then allocates and reads the pixels. Both return
 * false on failure, and Decode sets its outputs only on success.
 */
#include "src/image/png_codec.h"

#include <png.h>

namespace {

// Releases libpng's state for the image on every exit path.
class ScopedPngImage {
 public:
  // libpng checks the version field, so it must be set before the struct goes to any call; the
  // other fields start zeroed.
  ScopedPngImage() { image_.version = PNG_IMAGE_VERSION; }
  ~ScopedPngImage() { png_image_free(&image_); }
  // A copy would share libpng's internal state, and both destructors would free it.
  ScopedPngImage(const ScopedPngImage&) = delete;
  ScopedPngImage& operator=(const ScopedPngImage&) = delete;

  png_image* get() { return &image_; }

 private:
  png_image image_ = {};
};

// Colour bytes are copied as they are, without blending by alpha: pixel 1 reads bytes 4 to 6,
// skips 7 and writes bytes 3 to 5.
std::vector<unsigned char> StripAlpha(const unsigned char* rgba,
                                      size_t pixels) {
  std::vector<unsigned char> rgb(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    rgb[i * 3] = rgba[i * 4];
    rgb[i * 3 + 1] = rgba[i * 4 + 1];
    rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return rgb;
}

}  // namespace

bool PngCodec::Encode(const unsigned char* rgba,
                      int width,
                      int height,
                      bool with_alpha,
                      std::vector<unsigned char>& png) {
  if (!rgba || width <= 0 || height <= 0)
    return false;
  // The cast comes before the multiplication, so that the product is not computed in int.
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<unsigned char> rgb;
  const unsigned char* pixels_in = rgba;
  if (!with_alpha) {
    rgb = StripAlpha(rgba, pixels);
    pixels_in = rgb.data();
  }
  ScopedPngImage image;
  image.get()->width = static_cast<png_uint_32>(width);
  image.get()->height = static_cast<png_uint_32>(height);
  image.get()->format = with_alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // The first call only measures; the second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(image.get(), nullptr, &size, 0, pixels_in, 0,
                                 nullptr) ||
      size == 0) {
    return false;
  }
  // On input |size| is the buffer's capacity; on return it is the number of bytes written, hence
  // the second resize below.
  png.resize(size);
  if (!png_image_write_to_memory(image.get(), png.data(), &size, 0, pixels_in,
                                 0, nullptr)) {
    png.clear();
    return false;
  }
  png.resize(size);
  return true;
}

bool PngCodec::Decode(const void* png,
                      size_t size,
                      std::vector<unsigned char>& rgba,
                      int& width,
                      int& height) {
  if (!png || size == 0)
    return false;
  ScopedPngImage image;
  if (!png_image_begin_read_from_memory(image.get(), png, size))
    return false;
  const size_t pixels =
      static_cast<size_t>(image.get()->width) * image.get()->height;
  // The limit itself passes: 4096 x 4096 is exactly 1 << 24 pixels, or 64 MiB of RGBA.
  if (pixels == 0 || pixels > kMaxPixels)
    return false;
  // Must follow the header read, which fills in the file's own format; this asks libpng to convert
  // to four 8-bit channels.
  image.get()->format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> out(PNG_IMAGE_SIZE(*image.get()));
  if (!png_image_finish_read(image.get(), nullptr, out.data(), 0, nullptr))
    return false;
  // The casts cannot overflow, since neither side can exceed kMaxPixels here.
  width = static_cast<int>(image.get()->width);
  height = static_cast<int>(image.get()->height);
  rgba = std::move(out);
  return true;
}
