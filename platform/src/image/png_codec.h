// PNG encoding and decoding in memory with libpng's simplified API, for
// 8-bit RGBA pixels whose colour is not premultiplied.
//
// Threading: any thread.
#ifndef PLATFORM_SRC_IMAGE_PNG_CODEC_H_
#define PLATFORM_SRC_IMAGE_PNG_CODEC_H_

#include <cstddef>
#include <vector>

class PngCodec {
 public:
  // Encodes |width| x |height| RGBA pixels; the alpha channel is dropped
  // unless |with_alpha|.
  static bool Encode(const unsigned char* rgba,
                     int width,
                     int height,
                     bool with_alpha,
                     std::vector<unsigned char>& png);
  // Decodes any PNG into RGBA. Images of more than kMaxPixels are refused
  // so that a small file cannot demand a huge allocation.
  static bool Decode(const void* png,
                     size_t size,
                     std::vector<unsigned char>& rgba,
                     int& width,
                     int& height);

  static constexpr size_t kMaxPixels = size_t{1} << 24;
};

#endif  // PLATFORM_SRC_IMAGE_PNG_CODEC_H_
