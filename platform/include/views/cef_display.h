// A display (monitor) of the desktop, in DIP screen coordinates.
//
// Threading: UI thread only.
#ifndef PLATFORM_INCLUDE_VIEWS_CEF_DISPLAY_H_
#define PLATFORM_INCLUDE_VIEWS_CEF_DISPLAY_H_

#include <cstdint>
#include <vector>

#include "include/cef_base_ref_counted.h"
#include "include/cef_ref_ptr.h"
#include "include/cef_string.h"
#include "include/cef_types_geometry.h"

class CefDisplay : public virtual CefBaseRefCounted {
 public:
  // Null when there is no display.
  static CefRefPtr<CefDisplay> GetPrimaryDisplay();
  // |point| in DIP screen coordinates.
  static CefRefPtr<CefDisplay> GetDisplayNearestPoint(const CefPoint& point,
                                                      bool input_pixel_coords);
  // The display with the largest overlap with |bounds| (else the nearest).
  static CefRefPtr<CefDisplay> GetDisplayMatchingBounds(
      const CefRect& bounds,
      bool input_pixel_coords);
  static size_t GetDisplayCount();
  static void GetAllDisplays(std::vector<CefRefPtr<CefDisplay>>& displays);

  // Stable for a monitor while it stays connected.
  virtual int64_t GetID() = 0;
  virtual float GetDeviceScaleFactor() = 0;
  virtual CefRect GetBounds() = 0;
  // The bounds without panels and docks.
  virtual CefRect GetWorkArea() = 0;
  // Degrees clockwise: 0, 90, 180 or 270.
  virtual int GetRotation() = 0;
  // The monitor's model name (or its connector), for logs.
  virtual CefString GetLabel() = 0;
};

#endif  // PLATFORM_INCLUDE_VIEWS_CEF_DISPLAY_H_
