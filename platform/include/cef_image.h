// A bitmap image kept at one or more scale factors, as used for window and
// tray icons.
//
// Pixels are 4 bytes each, rows tightly packed top to bottom. The size in
// DIP (device-independent pixels, that is at scale 1) is that of the first
// representation added: its pixel size divided by its scale factor.
// A lookup by scale factor that has no exact match uses the representation
// of the nearest scale, the larger one on a tie.
//
// Threading: one thread at a time; an image may be handed to another thread.
#ifndef PLATFORM_INCLUDE_CEF_IMAGE_H_
#define PLATFORM_INCLUDE_CEF_IMAGE_H_

#include <cstddef>
#include <map>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_values.h"

enum cef_color_type_t {
  CEF_COLOR_TYPE_RGBA_8888,
  CEF_COLOR_TYPE_BGRA_8888,
};

enum cef_alpha_type_t {
  // The alpha bytes are ignored: every pixel is opaque.
  CEF_ALPHA_TYPE_OPAQUE,
  // Colour components are already multiplied by alpha.
  CEF_ALPHA_TYPE_PREMULTIPLIED,
  // Colour components are independent of alpha.
  CEF_ALPHA_TYPE_POSTMULTIPLIED,
};

class CefImage : public virtual CefBaseRefCounted {
 public:
  static CefRefPtr<CefImage> CreateImage();

  CefImage(const CefImage&) = delete;
  CefImage& operator=(const CefImage&) = delete;

  // True when no representation has been added.
  bool IsEmpty();
  // True when |that| is this very image.
  bool IsSame(CefRefPtr<CefImage> that);

  // Adds a representation of |pixel_data| at |scale_factor|. False for a
  // scale factor or size that is not positive, a |pixel_data_size| other
  // than width * height * 4, or a scale factor that is already present.
  bool AddBitmap(float scale_factor,
                 int pixel_width,
                 int pixel_height,
                 cef_color_type_t color_type,
                 cef_alpha_type_t alpha_type,
                 const void* pixel_data,
                 size_t pixel_data_size);
  // Decodes a PNG into a representation at |scale_factor|; false when it
  // cannot be decoded or the scale factor is taken.
  bool AddPNG(float scale_factor, const void* png_data, size_t png_data_size);

  // Size in DIP; 0 when empty.
  size_t GetWidth();
  size_t GetHeight();

  // True when a representation of exactly |scale_factor| exists.
  bool HasRepresentation(float scale_factor);
  // Describes the representation used for |scale_factor|; false when empty.
  bool GetRepresentationInfo(float scale_factor,
                             float& actual_scale_factor,
                             int& pixel_width,
                             int& pixel_height);

  // The representation used for |scale_factor| as PNG, with an alpha
  // channel when |with_transparency| (colour un-premultiplied) and as RGB
  // otherwise. Null when empty or when encoding fails.
  CefRefPtr<CefBinaryValue> GetAsPNG(float scale_factor,
                                     bool with_transparency,
                                     int& pixel_width,
                                     int& pixel_height);

 private:
  // Pixels in RGBA order, colour not premultiplied.
  struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
  };

  CefImage() = default;
  ~CefImage() override = default;

  const Bitmap* BitmapFor(float scale_factor, float* actual_scale) const;
  bool AddRepresentation(float scale_factor, Bitmap bitmap);

  std::map<float, Bitmap> bitmaps_;
  size_t dip_width_ = 0;
  size_t dip_height_ = 0;

  IMPLEMENT_REFCOUNTING(CefImage);
};

#endif  // PLATFORM_INCLUDE_CEF_IMAGE_H_
