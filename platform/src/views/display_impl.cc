/*
 * Wraps GDK monitors as display objects and picks among them by point or by rectangle. Wrappers
 * are made afresh on each query, so two of them may stand for one monitor; the shared identifier
 * table is what gives both the same ID. The searches convert pixel input first, list the displays,
 * and compare their bounds with the result. A rectangle that touches no display falls back to the
 * search by point.
 */
#include "src/views/display_impl.h"

#include <algorithm>
#include <limits>
#include <map>

#include "include/base/thread_checks.h"

namespace platform::views {
namespace {

struct MonitorIds {
  // The reference keeps the address from being reused by another monitor.
  std::map<GdkMonitor*, std::pair<GRefPtr<GdkMonitor>, int64_t>> ids;
  // Counts up from 1 and is not reset, so an identifier is not handed out twice in one run.
  int64_t next = 1;
};

int64_t IdOf(GdkMonitor* monitor) {
  // Created on first use and not deleted, so the monitor references in it are not released by a
  // static destructor at exit.
  static MonitorIds* table = new MonitorIds;
  auto it = table->ids.find(monitor);
  if (it != table->ids.end())
    return it->second.second;
  const int64_t id = table->next++;
  table->ids.emplace(monitor,
                     std::make_pair(GRefPtr<GdkMonitor>::Ref(monitor), id));
  return id;
}

CefRect ToRect(const GdkRectangle& r) {
  return CefRect(r.x, r.y, r.width, r.height);
}

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // GDK may know of no primary monitor; the first one stands in, and the result is still null when
  // there are no monitors.
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

CefRefPtr<CefDisplay> Wrap(GdkMonitor* monitor) {
  return monitor ? new DisplayImpl(monitor) : nullptr;
}

int Overlap(const CefRect& a, const CefRect& b) {
  const int w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  // Both sides must be positive: rectangles apart on both axes would otherwise multiply two
  // negatives into a positive area. Rectangles that only share an edge count as 0.
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance from |p| to the rectangle (0 inside).
long long DistanceTo(const CefRect& r, const CefPoint& p) {
  // The last pixel inside is x + width - 1: for x 0 and width 100, a point at 99 has distance 0
  // and one at 100 has distance 1. The long long type gives the squares room beyond an int.
  const long long dx = std::max({r.x - p.x, 0, p.x - (r.x + r.width - 1)});
  const long long dy = std::max({r.y - p.y, 0, p.y - (r.y + r.height - 1)});
  return dx * dx + dy * dy;
}

CefPoint ToDip(const CefPoint& point, bool pixels) {
  if (!pixels)
    return point;
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? PrimaryMonitor(display) : nullptr;
  // The primary monitor's scale serves for every point, and 1 is used when there is no monitor. At
  // scale 2, (300, 200) becomes (150, 100).
  const int scale =
      monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  return CefPoint(point.x / scale, point.y / scale);
}

}  // namespace

DisplayImpl::DisplayImpl(GdkMonitor* monitor)
    : monitor_(GRefPtr<GdkMonitor>::Ref(monitor)) {}

// static
CefRefPtr<CefDisplay> DisplayImpl::ForWindow(GtkWindow* window) {
  REQUIRE_UI_THREAD();
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // A widget has no GdkWindow until it is realized, hence the null check before asking for its
  // monitor.
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor =
      native ? gdk_display_get_monitor_at_window(display, native) : nullptr;
  return Wrap(monitor ? monitor : PrimaryMonitor(display));
}

int64_t DisplayImpl::GetID() {
  REQUIRE_UI_THREAD();
  return IdOf(monitor_.get());
}

float DisplayImpl::GetDeviceScaleFactor() {
  REQUIRE_UI_THREAD();
  return static_cast<float>(gdk_monitor_get_scale_factor(monitor_.get()));
}

CefRect DisplayImpl::GetBounds() {
  REQUIRE_UI_THREAD();
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor_.get(), &r);
  return ToRect(r);
}

CefRect DisplayImpl::GetWorkArea() {
  REQUIRE_UI_THREAD();
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor_.get(), &r);
  return ToRect(r);
}

int DisplayImpl::GetRotation() {
  REQUIRE_UI_THREAD();
  return 0;
}

CefString DisplayImpl::GetLabel() {
  REQUIRE_UI_THREAD();
  // GDK returns null when the model is unknown; the label is then empty.
  const char* model = gdk_monitor_get_model(monitor_.get());
  return model ? model : "";
}

}  // namespace platform::views

using platform::views::DisplayImpl;

// static
CefRefPtr<CefDisplay> CefDisplay::GetPrimaryDisplay() {
  REQUIRE_UI_THREAD();
  GdkDisplay* display = gdk_display_get_default();
  return display
             ? platform::views::Wrap(platform::views::PrimaryMonitor(display))
             : nullptr;
}

// static
CefRefPtr<CefDisplay> CefDisplay::GetDisplayNearestPoint(
    const CefPoint& point,
    bool input_pixel_coords) {
  REQUIRE_UI_THREAD();
  const CefPoint dip = platform::views::ToDip(point, input_pixel_coords);
  std::vector<CefRefPtr<CefDisplay>> displays;
  GetAllDisplays(displays);
  CefRefPtr<CefDisplay> nearest;
  long long best = std::numeric_limits<long long>::max();
  for (const CefRefPtr<CefDisplay>& display : displays) {
    const long long distance =
        platform::views::DistanceTo(display->GetBounds(), dip);
    // The strict comparison keeps the first display listed when two are equally near. With no
    // displays the result stays null.
    if (distance < best) {
      best = distance;
      nearest = display;
    }
  }
  return nearest;
}

// static
CefRefPtr<CefDisplay> CefDisplay::GetDisplayMatchingBounds(
    const CefRect& bounds,
    bool input_pixel_coords) {
  REQUIRE_UI_THREAD();
  // Both corners are converted and the size is taken from their difference, so the edges follow
  // the same rounding as single points. At scale 2, x 101 with width 101 becomes x 50 with width
  // 51.
  const CefPoint origin =
      platform::views::ToDip(CefPoint(bounds.x, bounds.y), input_pixel_coords);
  const CefPoint end = platform::views::ToDip(
      CefPoint(bounds.x + bounds.width, bounds.y + bounds.height),
      input_pixel_coords);
  const CefRect dip(origin.x, origin.y, end.x - origin.x, end.y - origin.y);
  std::vector<CefRefPtr<CefDisplay>> displays;
  GetAllDisplays(displays);
  CefRefPtr<CefDisplay> best;
  int best_overlap = 0;
  for (const CefRefPtr<CefDisplay>& display : displays) {
    const int overlap = platform::views::Overlap(display->GetBounds(), dip);
    // Starting from 0 means a display without any overlap is not chosen; on equal overlap the
    // first one listed stays.
    if (overlap > best_overlap) {
      best_overlap = overlap;
      best = display;
    }
  }
  // The centre is already converted, so false is passed to keep it from being scaled a second
  // time.
  return best ? best
              : GetDisplayNearestPoint(
                    CefPoint(dip.x + dip.width / 2, dip.y + dip.height / 2),
                    false);
}

// static
size_t CefDisplay::GetDisplayCount() {
  REQUIRE_UI_THREAD();
  GdkDisplay* display = gdk_display_get_default();
  return display ? static_cast<size_t>(gdk_display_get_n_monitors(display)) : 0;
}

// static
void CefDisplay::GetAllDisplays(std::vector<CefRefPtr<CefDisplay>>& displays) {
  REQUIRE_UI_THREAD();
  // Whatever the caller had in the vector is dropped, even when there is no default display and
  // the list stays empty.
  displays.clear();
  GdkDisplay* display = gdk_display_get_default();
  if (!display)
    return;
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    // A null monitor is skipped, so the list can be shorter than the count just read.
    if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
      displays.push_back(new DisplayImpl(monitor));
  }
}
