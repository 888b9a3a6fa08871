// Window placement helpers.
//
// Threading: any thread.
#ifndef UTIL_GEOMETRY_UTIL_H_
#define UTIL_GEOMETRY_UTIL_H_

#include "include/cef_types_geometry.h"

namespace client {

// Keeps |window| on |display|'s work area: moved inside its top-left
// corner, no larger than the display but at least 100 × 100, and moved back
// from the right and bottom edges.
void ConstrainWindowBounds(const CefRect& display, CefRect& window);

}  // namespace client

#endif  // UTIL_GEOMETRY_UTIL_H_
