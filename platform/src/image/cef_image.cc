/*
 * Holds one picture as bitmaps keyed by scale factor, stored as straight RGBA with 4 bytes per
 * pixel. AddBitmap() converts raw pixels and AddPNG() decodes a file image; both end in
 * AddRepresentation(), which refuses invalid or repeated scales. GetRepresentationInfo() and
 * GetAsPNG() go through BitmapFor(), which picks the nearest scale. The first bitmap stored fixes
 * the width and height that the image reports.
 */
#include "include/cef_image.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "src/image/png_codec.h"

namespace {

constexpr size_t kBytesPerPixel = 4;

unsigned char Unpremultiply(unsigned char component, unsigned char alpha) {
  if (alpha == 0)
    return 0;
  // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
  // component above its alpha can pass 255, as 200 at alpha 100 gives 510, hence the clamp.
  const unsigned value = (component * 255u + alpha / 2u) / alpha;
  return static_cast<unsigned char>(value > 255u ? 255u : value);
}

// Converts one pixel of |color_type| / |alpha_type| into straight RGBA.
void ToStraightRgba(const unsigned char* in,
                    cef_color_type_t color_type,
                    cef_alpha_type_t alpha_type,
                    unsigned char* out) {
  const bool bgra = color_type == CEF_COLOR_TYPE_BGRA_8888;
  unsigned char r = bgra ? in[2] : in[0];
  unsigned char g = in[1];
  unsigned char b = bgra ? in[0] : in[2];
  unsigned char a = in[3];
  // Opaque input has its fourth byte ignored; straight input passes through with at most the
  // channel order changed.
  if (alpha_type == CEF_ALPHA_TYPE_OPAQUE) {
    a = 255;
  } else if (alpha_type == CEF_ALPHA_TYPE_PREMULTIPLIED) {
    r = Unpremultiply(r, a);
    g = Unpremultiply(g, a);
    b = Unpremultiply(b, a);
  }
  out[0] = r;
  out[1] = g;
  out[2] = b;
  out[3] = a;
}

// ToStraightRgba() would read an unlisted colour type as RGBA and an unlisted alpha type as
// straight, so such values have to be turned away first.
bool IsKnownType(cef_color_type_t color_type, cef_alpha_type_t alpha_type) {
  const bool color_ok = color_type == CEF_COLOR_TYPE_RGBA_8888 ||
                        color_type == CEF_COLOR_TYPE_BGRA_8888;
  const bool alpha_ok = alpha_type == CEF_ALPHA_TYPE_OPAQUE ||
                        alpha_type == CEF_ALPHA_TYPE_PREMULTIPLIED ||
                        alpha_type == CEF_ALPHA_TYPE_POSTMULTIPLIED;
  return color_ok && alpha_ok;
}

// Scales serve as divisors and as map keys; a NaN key would break the map's ordering.
bool IsValidScale(float scale_factor) {
  return std::isfinite(scale_factor) && scale_factor > 0.0f;
}

}  // namespace

CefRefPtr<CefImage> CefImage::CreateImage() {
  return new CefImage();
}

bool CefImage::IsEmpty() {
  return bitmaps_.empty();
}

bool CefImage::IsSame(CefRefPtr<CefImage> that) {
  // Identity only: two images with equal bitmaps are not the same.
  return that.get() == this;
}

bool CefImage::AddBitmap(float scale_factor,
                         int pixel_width,
                         int pixel_height,
                         cef_color_type_t color_type,
                         cef_alpha_type_t alpha_type,
                         const void* pixel_data,
                         size_t pixel_data_size) {
  if (!pixel_data || pixel_width <= 0 || pixel_height <= 0 ||
      !IsKnownType(color_type, alpha_type)) {
    return false;
  }
  const size_t pixels = static_cast<size_t>(pixel_width) * pixel_height;
  // The size must match exactly, so rows carry no padding: 3 x 2 pixels need 24 bytes.
  if (pixels > PngCodec::kMaxPixels ||
      pixel_data_size != pixels * kBytesPerPixel) {
    return false;
  }
  Bitmap bitmap{pixel_width, pixel_height,
                std::vector<unsigned char>(pixel_data_size)};
  const auto* in = static_cast<const unsigned char*>(pixel_data);
  for (size_t i = 0; i < pixels; ++i) {
    ToStraightRgba(in + i * kBytesPerPixel, color_type, alpha_type,
                   bitmap.rgba.data() + i * kBytesPerPixel);
  }
  return AddRepresentation(scale_factor, std::move(bitmap));
}

bool CefImage::AddPNG(float scale_factor,
                      const void* png_data,
                      size_t png_data_size) {
  // Tested before decoding to spare the work; AddRepresentation() applies the same test again.
  if (!IsValidScale(scale_factor) || bitmaps_.contains(scale_factor))
    return false;
  Bitmap bitmap;
  if (!PngCodec::Decode(png_data, png_data_size, bitmap.rgba, bitmap.width,
                        bitmap.height)) {
    return false;
  }
  return AddRepresentation(scale_factor, std::move(bitmap));
}

size_t CefImage::GetWidth() {
  return dip_width_;
}

size_t CefImage::GetHeight() {
  return dip_height_;
}

bool CefImage::HasRepresentation(float scale_factor) {
  // Exact match only, whereas GetRepresentationInfo() and GetAsPNG() accept the nearest scale.
  return bitmaps_.contains(scale_factor);
}

bool CefImage::GetRepresentationInfo(float scale_factor,
                                     float& actual_scale_factor,
                                     int& pixel_width,
                                     int& pixel_height) {
  const Bitmap* bitmap = BitmapFor(scale_factor, &actual_scale_factor);
  if (!bitmap)
    return false;
  pixel_width = bitmap->width;
  pixel_height = bitmap->height;
  return true;
}

CefRefPtr<CefBinaryValue> CefImage::GetAsPNG(float scale_factor,
                                             bool with_transparency,
                                             int& pixel_width,
                                             int& pixel_height) {
  const Bitmap* bitmap = BitmapFor(scale_factor, nullptr);
  if (!bitmap)
    return nullptr;
  std::vector<unsigned char> png;
  if (!PngCodec::Encode(bitmap->rgba.data(), bitmap->width, bitmap->height,
                        with_transparency, png)) {
    return nullptr;
  }
  // Set only once encoding has succeeded; a failed call leaves both outputs as they were.
  pixel_width = bitmap->width;
  pixel_height = bitmap->height;
  return CefBinaryValue::Create(png.data(), png.size());
}

const CefImage::Bitmap* CefImage::BitmapFor(float scale_factor,
                                            float* actual_scale) const {
  const Bitmap* best = nullptr;
  float best_scale = 0.0f;
  float best_distance = INFINITY;
  // Ascending order, so "<=" lets the larger scale win a tie.
  for (const auto& [scale, bitmap] : bitmaps_) {
    const float distance = std::fabs(scale - scale_factor);
    // With scales 1 and 2, a request for 1.5 is 0.5 away from both and gets 2. A NaN request
    // compares false throughout and finds nothing, as does an empty image.
    if (distance <= best_distance) {
      best = &bitmap;
      best_scale = scale;
      best_distance = distance;
    }
  }
  if (best && actual_scale)
    *actual_scale = best_scale;
  return best;
}

bool CefImage::AddRepresentation(float scale_factor, Bitmap bitmap) {
  if (!IsValidScale(scale_factor) || bitmaps_.contains(scale_factor))
    return false;
  if (bitmaps_.empty()) {
    // Later bitmaps leave this size alone. lround() takes halves away from zero: 25 pixels at
    // scale 2 become 13.
    dip_width_ = static_cast<size_t>(std::lround(bitmap.width / scale_factor));
    dip_height_ =
        static_cast<size_t>(std::lround(bitmap.height / scale_factor));
  }
  bitmaps_.emplace(scale_factor, std::move(bitmap));
  return true;
}
