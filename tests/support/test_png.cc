#include "tests/support/test_png.h"

#include <vector>

#include "include/cef_image.h"

namespace test_support {

std::string MakeSolidPng(int width, int height) {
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

}  // namespace test_support
