// The platform's display-gamma helper: reads and sets the XRandR gamma
// ramps of the primary output on the requests that the client writes to its
// standard input, answering on its standard output (src/display/gamma_wire.h).
//
// It also guards the screen: ramps the client asked it to keep go back on
// the screen when its input ends, which is when the client's end of the
// connection closes: at the client's exit, crash or kill alike. A SIGTERM
// (the session ending) does the same. Terminal signals (SIGINT, SIGHUP) are
// ignored: they reach the client too, and its end is what counts.
//
// Being a process of its own keeps Xlib's process-wide error handling away
// from the client's toolkit, and lets the restore outlive the client.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "src/display/gamma_wire.h"

namespace {

namespace wire = platform::gamma_wire;

// A request line longer than the largest ramps can be is no request.
constexpr size_t kMaxLineLength = 8 * wire::kMaxRampSize * 3;

int g_x_error = 0;

int RecordXError(Display* /*display*/, XErrorEvent* event) {
  g_x_error = event->error_code;
  return 0;
}

struct ResourcesDeleter {
  void operator()(XRRScreenResources* p) const { XRRFreeScreenResources(p); }
};
struct OutputInfoDeleter {
  void operator()(XRROutputInfo* p) const { XRRFreeOutputInfo(p); }
};
struct GammaDeleter {
  void operator()(XRRCrtcGamma* p) const { XRRFreeGamma(p); }
};

class GammaDisplay {
 public:
  GammaDisplay() = default;
  GammaDisplay(const GammaDisplay&) = delete;
  GammaDisplay& operator=(const GammaDisplay&) = delete;
  ~GammaDisplay() {
    if (display_)
      XCloseDisplay(display_);
  }

  // Opens $DISPLAY; false without it or without XRandR 1.2.
  bool Open() {
    display_ = XOpenDisplay(nullptr);
    if (!display_)
      return false;
    XSetErrorHandler(RecordXError);
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    return XRRQueryExtension(display_, &event_base, &error_base) &&
           XRRQueryVersion(display_, &major, &minor) &&
           (major > 1 || (major == 1 && minor >= 2));
  }

  bool Read(CefGammaRamps& ramps, std::string& reason) {
    const RRCrtc crtc = PrimaryCrtc();
    if (!crtc) {
      reason = "no connected output";
      return false;
    }
    std::unique_ptr<XRRCrtcGamma, GammaDeleter> gamma(
        XRRGetCrtcGamma(display_, crtc));
    if (!gamma || gamma->size <= 0) {
      reason = "no gamma ramps";
      return false;
    }
    const size_t size = static_cast<size_t>(gamma->size);
    ramps.crtc = static_cast<uint32_t>(crtc);
    ramps.red.assign(gamma->red, gamma->red + size);
    ramps.green.assign(gamma->green, gamma->green + size);
    ramps.blue.assign(gamma->blue, gamma->blue + size);
    return true;
  }

  bool Apply(const CefGammaRamps& ramps, std::string& reason) {
    g_x_error = 0;
    const int size = XRRGetCrtcGammaSize(display_, ramps.crtc);
    if (g_x_error || size != static_cast<int>(ramps.size())) {
      reason = "ramp size differs from the display's";
      return false;
    }
    std::unique_ptr<XRRCrtcGamma, GammaDeleter> gamma(XRRAllocGamma(size));
    if (!gamma) {
      reason = "out of memory";
      return false;
    }
    std::memcpy(gamma->red, ramps.red.data(), ramps.size() * 2);
    std::memcpy(gamma->green, ramps.green.data(), ramps.size() * 2);
    std::memcpy(gamma->blue, ramps.blue.data(), ramps.size() * 2);
    XRRSetCrtcGamma(display_, ramps.crtc, gamma.get());
    XSync(display_, False);
    if (g_x_error) {
      reason = "the display refused the ramps";
      return false;
    }
    return true;
  }

  bool opened() const { return display_ != nullptr; }

 private:
  RRCrtc CrtcOf(XRRScreenResources* resources, RROutput output) {
    std::unique_ptr<XRROutputInfo, OutputInfoDeleter> info(
        XRRGetOutputInfo(display_, resources, output));
    if (!info || info->connection != RR_Connected)
      return 0;
    return info->crtc;
  }

  RRCrtc PrimaryCrtc() {
    const Window root = DefaultRootWindow(display_);
    std::unique_ptr<XRRScreenResources, ResourcesDeleter> resources(
        XRRGetScreenResourcesCurrent(display_, root));
    if (!resources)
      return 0;
    const RROutput primary = XRRGetOutputPrimary(display_, root);
    if (primary) {
      if (RRCrtc crtc = CrtcOf(resources.get(), primary))
        return crtc;
    }
    for (int i = 0; i < resources->noutput; ++i) {
      if (RRCrtc crtc = CrtcOf(resources.get(), resources->outputs[i]))
        return crtc;
    }
    return 0;
  }

  Display* display_ = nullptr;
};

class Helper {
 public:
  // Answers one request line.
  std::string Answer(const std::string& text) {
    std::optional<wire::Line> line = wire::ParseLine(text);
    if (!line)
      return wire::BuildLine(wire::kFail, 0, "bad request");
    if (line->verb == wire::kDrop) {
      kept_.reset();
      return wire::BuildLine(wire::kOk, line->seq);
    }
    if (!display_.opened())
      return wire::BuildLine(wire::kFail, line->seq, "no display");
    std::string reason = "bad request";
    if (line->verb == wire::kGet) {
      CefGammaRamps ramps;
      if (display_.Read(ramps, reason))
        return wire::BuildLine(wire::kOk, line->seq, wire::EncodeRamps(ramps));
    } else if (line->verb == wire::kSet || line->verb == wire::kKeep) {
      CefGammaRamps ramps;
      if (wire::DecodeRamps(line->rest, ramps)) {
        if (line->verb == wire::kKeep) {
          kept_ = std::move(ramps);
          return wire::BuildLine(wire::kOk, line->seq);
        }
        if (display_.Apply(ramps, reason))
          return wire::BuildLine(wire::kOk, line->seq);
      }
    }
    return wire::BuildLine(wire::kFail, line->seq, reason);
  }

  // The client is gone.
  void Restore() {
    std::string reason;
    if (kept_ && display_.opened())
      display_.Apply(*kept_, reason);
  }

  bool Open() { return display_.Open(); }

 private:
  GammaDisplay display_;
  std::optional<CefGammaRamps> kept_;
};

bool WriteAll(const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n =
        write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// The signal that ends the helper as if the client had gone, as a
// descriptor to poll.
int TerminationSignalFd() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  return signalfd(-1, &set, SFD_CLOEXEC);
}

}  // namespace

int main() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_IGN);
  const int term_fd = TerminationSignalFd();

  Helper helper;
  helper.Open();

  std::string buffer;
  char chunk[65536];
  bool client_here = true;
  while (client_here) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term_fd, POLLIN, 0}};
    if (poll(fds, term_fd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    if (term_fd >= 0 && fds[1].revents)
      break;
    const ssize_t n = read(STDIN_FILENO, chunk, sizeof(chunk));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    buffer.append(chunk, static_cast<size_t>(n));
    size_t newline;
    while ((newline = buffer.find('\n')) != std::string::npos) {
      const std::string answer = helper.Answer(buffer.substr(0, newline));
      buffer.erase(0, newline + 1);
      client_here = WriteAll(answer + "\n");
    }
    if (buffer.size() > kMaxLineLength)
      buffer.clear();
  }
  helper.Restore();
  return 0;
}
