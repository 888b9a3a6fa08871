/*
 * Reads and writes gamma ramps over a fresh X connection per call. Reading and writing pick the
 * CRTC by the same search, so ramps that were written are read back from the same CRTC as long as
 * the outputs do not change. CurvedRamps reads the current ramps for their size and CRTC, replaces
 * the levels and leaves applying them to the caller.
 */
#include "tests/support/x_gamma.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace test_support {
namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

RRCrtc ConnectedCrtc(Display* display,
                     XRRScreenResources* resources,
                     RROutput output) {
  XRROutputInfo* info = XRRGetOutputInfo(display, resources, output);
  if (!info)
    return 0;
  // A connected output that is switched off has no CRTC, so info->crtc is 0 and the result is the
  // same as for an unconnected one.
  const RRCrtc crtc = info->connection == RR_Connected ? info->crtc : 0;
  XRRFreeOutputInfo(info);
  return crtc;
}

RRCrtc PrimaryCrtc(Display* display) {
  const Window root = DefaultRootWindow(display);
  // Takes the configuration the server already knows instead of making it probe the hardware
  // again.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
  if (!resources)
    return 0;
  RRCrtc crtc = 0;
  if (RROutput primary = XRRGetOutputPrimary(display, root))
    crtc = ConnectedCrtc(display, resources, primary);
  // Without a primary output, or with one that drives no CRTC, the first connected output that has
  // a CRTC stands in. The loop is skipped when the primary gave one.
  for (int i = 0; !crtc && i < resources->noutput; ++i)
    crtc = ConnectedCrtc(display, resources, resources->outputs[i]);
  XRRFreeScreenResources(resources);
  return crtc;
}

}  // namespace

std::optional<CefGammaRamps> ReadPrimaryGamma(const std::string& name) {
  DisplayPtr display(XOpenDisplay(name.c_str()));
  if (!display)
    return std::nullopt;
  const RRCrtc crtc = PrimaryCrtc(display.get());
  if (!crtc)
    return std::nullopt;
  XRRCrtcGamma* gamma = XRRGetCrtcGamma(display.get(), crtc);
  if (!gamma)
    return std::nullopt;
  CefGammaRamps ramps;
  ramps.crtc = static_cast<uint32_t>(crtc);
  ramps.red.assign(gamma->red, gamma->red + gamma->size);
  ramps.green.assign(gamma->green, gamma->green + gamma->size);
  ramps.blue.assign(gamma->blue, gamma->blue + gamma->size);
  XRRFreeGamma(gamma);
  return ramps;
}

bool WritePrimaryGamma(const std::string& name, CefGammaRamps ramps) {
  DisplayPtr display(XOpenDisplay(name.c_str()));
  if (!display)
    return false;
  const RRCrtc crtc = PrimaryCrtc(display.get());
  const int size = crtc ? XRRGetCrtcGammaSize(display.get(), crtc) : 0;
  // The copies below take ramps.size() levels into arrays allocated for size, so the two must
  // agree. A missing CRTC also ends here, as size 0.
  if (size <= 0 || static_cast<size_t>(size) != ramps.size())
    return false;
  XRRCrtcGamma* gamma = XRRAllocGamma(size);
  // A level is 16 bits wide, hence two bytes each: 256 levels are 512 bytes per channel.
  std::memcpy(gamma->red, ramps.red.data(), ramps.size() * 2);
  std::memcpy(gamma->green, ramps.green.data(), ramps.size() * 2);
  std::memcpy(gamma->blue, ramps.blue.data(), ramps.size() * 2);
  XRRSetCrtcGamma(display.get(), crtc, gamma);
  XRRFreeGamma(gamma);
  // Setting the gamma only queues a request. Waiting for the server to process it lets a later
  // read on another connection see the new ramps.
  XSync(display.get(), False);
  return true;
}

std::optional<CefGammaRamps> CurvedRamps(const std::string& display,
                                         double red,
                                         double green,
                                         double blue) {
  std::optional<CefGammaRamps> ramps = ReadPrimaryGamma(display);
  // With a single level, size - 1 below would be a division by zero.
  if (!ramps || ramps->size() < 2)
    return std::nullopt;
  const size_t size = ramps->size();
  auto fill = [size](std::vector<uint16_t>& levels, double exponent) {
    for (size_t i = 0; i < size; ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(size - 1);
      // With 5 levels and exponent 2, level 1 has x = 0.25, whose root 0.5 gives 32767.5, rounded
      // to 32768. Exponent 1 gives a straight line, and for positive exponents the ends stay at 0
      // and 65535.
      levels[i] = static_cast<uint16_t>(
          std::lround(65535.0 * std::pow(x, 1 / exponent)));
    }
  };
  fill(ramps->red, red);
  fill(ramps->green, green);
  fill(ramps->blue, blue);
  return ramps;
}

}  // namespace test_support
