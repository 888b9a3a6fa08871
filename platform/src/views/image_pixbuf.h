// A CefImage as a GdkPixbuf, for icons and button images.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_IMAGE_PIXBUF_H_
#define PLATFORM_SRC_VIEWS_IMAGE_PIXBUF_H_

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "src/glib/g_ref_ptr.h"
#include "include/cef_image.h"

namespace platform::views {

// The representation nearest to |scale_factor|; null for a null or empty
// image.
GRefPtr<GdkPixbuf> ImageToPixbuf(CefRefPtr<CefImage> image, float scale_factor);

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_IMAGE_PIXBUF_H_
