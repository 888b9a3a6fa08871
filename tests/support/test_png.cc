/*
 * Encodes test pictures with CEF and decodes pictures with libpng, so a mistake in one library is
 * not hidden by the same mistake in the other. Failures come back as an empty string or as |ok|
 * false.
 */
#include "tests/support/test_png.h"

#include <png.h>

#include <vector>

#include "include/cef_image.h"

namespace test_support {

std::string MakeSolidPng(int width, int height) {
  // Widened to size_t first, so that the product is not computed in int.
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 0x20;
    pixels[i + 1] = 0xc0;
    pixels[i + 2] = 0x40;
    pixels[i + 3] = 0xff;
  }
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  if (!image->AddBitmap(1.0f, width, height, CEF_COLOR_TYPE_RGBA_8888,
                        CEF_ALPHA_TYPE_POSTMULTIPLIED, pixels.data(),
                        pixels.size())) {
    return std::string();
  }
  int png_width = 0;
  int png_height = 0;
  CefRefPtr<CefBinaryValue> png =
      image->GetAsPNG(1.0f, true, png_width, png_height);
  if (!png)
    return std::string();
  return std::string(static_cast<const char*>(png->GetRawData()),
                     png->GetSize());
}

std::vector<unsigned char> DecodedPng::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height)
    return {};
  // Four bytes a pixel without row padding: in a picture 10 wide, x 3 and y 2 start at (2 * 10 +
  // 3) * 4 = 92.
  const size_t at = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba.begin() + at, rgba.begin() + at + 4};
}

DecodedPng DecodePng(const void* data, size_t size) {
  DecodedPng out;
  if (!data || size == 0)
    return out;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size))
    return out;
  // Must be read before the format is set to RGBA below, which asks for an alpha channel in any
  // case.
  out.has_alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  image.format = PNG_FORMAT_RGBA;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  out.ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr);
  png_image_free(&image);
  return out;
}

}  // namespace test_support
