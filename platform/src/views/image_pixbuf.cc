/*
 * Converts an image to a GdkPixbuf by encoding it as PNG and letting GdkPixbuf decode that from
 * memory; an absent or empty image gives null.
 */
#include "src/views/image_pixbuf.h"

#include <gio/gio.h>

#include "src/glib/g_error_holder.h"

namespace platform::views {

GRefPtr<GdkPixbuf> ImageToPixbuf(CefRefPtr<CefImage> image,
                                 float scale_factor) {
  if (!image || image->IsEmpty())
    return nullptr;
  int width = 0;
  int height = 0;
  CefRefPtr<CefBinaryValue> png =
      image->GetAsPNG(scale_factor, true, width, height);
  if (!png || png->GetSize() == 0)
    return nullptr;
  // The stream gets its own copy of the bytes and releases it with g_free, so it does not depend
  // on how long the PNG value lives.
  GRefPtr<GInputStream> stream =
      GRefPtr<GInputStream>::Adopt(g_memory_input_stream_new_from_data(
          g_memdup2(png->GetRawData(), png->GetSize()),
          static_cast<gssize>(png->GetSize()), g_free));
  GErrorHolder error;
  return GRefPtr<GdkPixbuf>::Adopt(
      gdk_pixbuf_new_from_stream(stream.get(), nullptr, error.out()));
}

}  // namespace platform::views
