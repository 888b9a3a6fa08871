#include "media/png_memory.h"

#include "diagnostics/file_logger.h"
#include "include/cef_image.h"

namespace tavri_util {

std::vector<uint8_t> WritePngToMemory(int width,
                                      int height,
                                      const std::vector<uint8_t>& bgra) {
  CefRefPtr<CefImage> image = CefImage::CreateImage();
  // The scaler's pixels are not premultiplied: read as premultiplied, every
  // half-transparent pixel would come out brighter than it is.
  if (!image->AddBitmap(1.0f, width, height, CEF_COLOR_TYPE_BGRA_8888,
                        CEF_ALPHA_TYPE_POSTMULTIPLIED, bgra.data(),
                        bgra.size())) {
    TAVRI_LOG("AddBitmap failed");
    return {};
  }
  int pixel_width = 0;
  int pixel_height = 0;
  CefRefPtr<CefBinaryValue> png =
      image->GetAsPNG(1.0f, true, pixel_width, pixel_height);
  if (!png) {
    TAVRI_LOG("GetAsPNG failed");
    return {};
  }
  std::vector<uint8_t> bytes(png->GetSize());
  if (!bytes.empty())
    png->GetData(bytes.data(), bytes.size(), 0);
  return bytes;
}

}  // namespace tavri_util
