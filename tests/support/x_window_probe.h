// Looks at and moves top-level windows of the test display from outside,
// over a connection of its own, as a user's window manager or tool would.
//
// Threading: the test's thread.
#ifndef TESTS_SUPPORT_X_WINDOW_PROBE_H_
#define TESTS_SUPPORT_X_WINDOW_PROBE_H_

#include <cstdint>
#include <optional>
#include <string>

struct _XDisplay;

namespace test_support {

class XWindowProbe {
 public:
  // Connects to $DISPLAY; connected() tells whether that worked.
  XWindowProbe();
  XWindowProbe(const XWindowProbe&) = delete;
  XWindowProbe& operator=(const XWindowProbe&) = delete;
  ~XWindowProbe();

  bool connected() const { return display_ != nullptr; }

  // The mapped window of this process (by its _NET_WM_PID) whose
  // WM_WINDOW_ROLE is |role|, if there is one: parallel tests share the
  // display.
  std::optional<uint64_t> FindByRole(const std::string& role);

  // Asks for a new position or size, as XMoveWindow/XResizeWindow do (the
  // window manager carries it out).
  void Move(uint64_t window, int x, int y);
  void Resize(uint64_t window, int width, int height);

  // Whether a click at |x|, |y| of the window (its own coordinates) would
  // reach it, by its input shape.
  bool TakesInputAt(uint64_t window, int x, int y);

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_X_WINDOW_PROBE_H_
