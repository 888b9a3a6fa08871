#include "util/geometry_util.h"

namespace client {
namespace {

constexpr int kMinimumSize = 100;

// One axis: |origin|/|size| of the window against |display_origin| and
// |display_size|.
void ConstrainAxis(int display_origin,
                   int display_size,
                   int& origin,
                   int& size) {
  if (origin < display_origin)
    origin = display_origin;
  if (size > display_size)
    size = display_size;
  // The floor wins over a display smaller than it.
  if (size < kMinimumSize)
    size = kMinimumSize;
  if (origin + size >= display_origin + display_size)
    origin = display_origin + display_size - size;
}

}  // namespace

void ConstrainWindowBounds(const CefRect& display, CefRect& window) {
  ConstrainAxis(display.x, display.width, window.x, window.width);
  ConstrainAxis(display.y, display.height, window.y, window.height);
}

}  // namespace client
