// Plain geometry values of the window framework: points, sizes, rectangles,
// insets and the draggable regions of a window. All in DIP (device-independent
// pixels).
//
// Threading: plain values; any thread.
#ifndef PLATFORM_INCLUDE_CEF_TYPES_GEOMETRY_H_
#define PLATFORM_INCLUDE_CEF_TYPES_GEOMETRY_H_

// 0xAARRGGBB.
using cef_color_t = unsigned int;

constexpr cef_color_t CefColorSetARGB(unsigned a,
                                      unsigned r,
                                      unsigned g,
                                      unsigned b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) |
         (b & 0xFF);
}

struct CefPoint {
  constexpr CefPoint() = default;
  constexpr CefPoint(int x, int y) : x(x), y(y) {}
  bool operator==(const CefPoint&) const = default;

  int x = 0;
  int y = 0;
};

struct CefSize {
  constexpr CefSize() = default;
  constexpr CefSize(int width, int height) : width(width), height(height) {}
  bool operator==(const CefSize&) const = default;
  // True when either side is not positive.
  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

  int width = 0;
  int height = 0;
};

struct CefRect {
  constexpr CefRect() = default;
  constexpr CefRect(int x, int y, int width, int height)
      : x(x), y(y), width(width), height(height) {}
  bool operator==(const CefRect&) const = default;
  constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }
  constexpr bool Contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct CefInsets {
  constexpr CefInsets() = default;
  constexpr CefInsets(int top, int left, int bottom, int right)
      : top(top), left(left), bottom(bottom), right(right) {}
  bool operator==(const CefInsets&) const = default;

  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// A rectangle of a window that moves the window when dragged (draggable) or
// that keeps its clicks to itself inside a draggable one (not draggable).
struct CefDraggableRegion {
  constexpr CefDraggableRegion() = default;
  constexpr CefDraggableRegion(const CefRect& bounds, bool draggable)
      : bounds(bounds), draggable(draggable) {}
  bool operator==(const CefDraggableRegion&) const = default;

  CefRect bounds;
  bool draggable = false;
};

#endif  // PLATFORM_INCLUDE_CEF_TYPES_GEOMETRY_H_
