/*
 * Finds a window by walking the display's window tree from the root, then moves, resizes or
 * hit-tests it by its id. A match needs the role, this process's id and visibility together.
 * FindByRole returns nothing without a connection, while the other operations use the connection
 * directly and so need connected() to hold first.
 */
#include "tests/support/x_window_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <vector>

namespace test_support {
namespace {

struct Atoms {
  Atom role;
  Atom pid;
};

// Reads at most 256 units of 32 bits, so a role is cut at 1024 bytes.
std::string RoleOf(Display* display, Window window, Atom role_atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  // A window without the property still yields Success but no data, hence the second test. It then
  // counts as having an empty role.
  if (XGetWindowProperty(display, window, role_atom, 0, 256, False,
                         AnyPropertyType, &type, &format, &count, &rest,
                         &data) != Success ||
      !data) {
    return std::string();
  }
  std::string role(reinterpret_cast<char*>(data), count);
  XFree(data);
  return role;
}

// A window with no process id, or with one that is not a single 32-bit cardinal, counts as
// foreign.
bool OfThisProcess(Display* display, Window window, Atom pid_atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long rest = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL,
                         &type, &format, &count, &rest, &data) != Success ||
      !data) {
    return false;
  }
  // Format 32 comes as longs.
  const bool ours = format == 32 && count == 1 &&
                    *reinterpret_cast<unsigned long*>(data) ==
                        static_cast<unsigned long>(getpid());
  XFree(data);
  return ours;
}

bool Mapped(Display* display, Window window) {
  XWindowAttributes attributes;
  // IsViewable also requires every ancestor to be mapped, so a mapped window inside a hidden
  // parent does not pass.
  return XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable;
}

// Depth first, a window before its children, ending at the first match. Going below the root's
// children matters because window managers commonly put client windows inside frames of their own.
std::optional<Window> Search(Display* display,
                             Window window,
                             const Atoms& atoms,
                             const std::string& role) {
  if (RoleOf(display, window, atoms.role) == role &&
      OfThisProcess(display, window, atoms.pid) && Mapped(display, window)) {
    return window;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count))
    return std::nullopt;
  // Copied so that Xlib's array is freed before the recursion, which can return early. A window
  // without children gives a null array and count 0, thus an empty list.
  const std::vector<Window> list(children, children + count);
  if (children)
    XFree(children);
  for (Window child : list) {
    if (std::optional<Window> found = Search(display, child, atoms, role))
      return found;
  }
  return std::nullopt;
}

}  // namespace

XWindowProbe::XWindowProbe() : display_(XOpenDisplay(nullptr)) {}

XWindowProbe::~XWindowProbe() {
  if (display_)
    XCloseDisplay(display_);
}

std::optional<uint64_t> XWindowProbe::FindByRole(const std::string& role) {
  if (!display_)
    return std::nullopt;
  // False creates an atom that does not exist yet, so the lookups do not end up with None.
  const Atoms atoms{XInternAtom(display_, "WM_WINDOW_ROLE", False),
                    XInternAtom(display_, "_NET_WM_PID", False)};
  std::optional<Window> found =
      Search(display_, DefaultRootWindow(display_), atoms, role);
  if (!found)
    return std::nullopt;
  return static_cast<uint64_t>(*found);
}

void XWindowProbe::Move(uint64_t window, int x, int y) {
  XMoveWindow(display_, static_cast<Window>(window), x, y);
  // Sends the request without waiting for its effect; a caller that needs the new geometry has to
  // wait for it.
  XFlush(display_);
}

void XWindowProbe::Resize(uint64_t window, int width, int height) {
  XResizeWindow(display_, static_cast<Window>(window),
                static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display_);
}

bool XWindowProbe::TakesInputAt(uint64_t window, int x, int y) {
  int count = 0;
  int ordering = 0;
  // A window whose input shape was not set reports its default extents as one rectangle. An empty
  // input shape reports none, so no point is inside.
  XRectangle* rectangles = XShapeGetRectangles(
      display_, static_cast<Window>(window), ShapeInput, &count, &ordering);
  bool inside = false;
  for (int i = 0; i < count; ++i) {
    const XRectangle& r = rectangles[i];
    // The right and bottom edges are outside: x = 10 with width 5 covers 10 to 14.
    inside = inside ||
             (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
  }
  if (rectangles)
    XFree(rectangles);
  return inside;
}

}  // namespace test_support
