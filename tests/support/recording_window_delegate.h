// A window delegate for tests that records its callbacks in order and lets
// a test steer the answers (frameless, CanClose, CanResize...).
//
// Threading: UI thread (the test's main thread).
#ifndef TESTS_SUPPORT_RECORDING_WINDOW_DELEGATE_H_
#define TESTS_SUPPORT_RECORDING_WINDOW_DELEGATE_H_

#include <string>
#include <vector>

#include "include/views/cef_window.h"

namespace test_support {

class RecordingWindowDelegate : public CefWindowDelegate {
 public:
  RecordingWindowDelegate() = default;
  RecordingWindowDelegate(const RecordingWindowDelegate&) = delete;
  RecordingWindowDelegate& operator=(const RecordingWindowDelegate&) = delete;

  // Callback names in the order they came; OnWindowFullscreenTransition is
  // recorded as "FullscreenTransition:0" / ":1", activation as
  // "Activated" / "Deactivated".
  std::vector<std::string> events;
  std::vector<CefRect> bounds_changes;

  bool frameless = false;
  bool can_close = true;
  bool can_resize = true;
  CefRect initial_bounds;

  int Count(const std::string& event) const;
  // Events without the queries (Get*, Can*, Is*).
  std::vector<std::string> Notifications() const;

  void OnWindowCreated(CefRefPtr<CefWindow> window) override;
  void OnWindowClosing(CefRefPtr<CefWindow> window) override;
  void OnWindowDestroyed(CefRefPtr<CefWindow> window) override;
  void OnWindowActivationChanged(CefRefPtr<CefWindow> window,
                                 bool active) override;
  void OnWindowBoundsChanged(CefRefPtr<CefWindow> window,
                             const CefRect& new_bounds) override;
  void OnWindowFullscreenTransition(CefRefPtr<CefWindow> window,
                                    bool is_completed) override;
  CefRect GetInitialBounds(CefRefPtr<CefWindow> window) override;
  bool IsFrameless(CefRefPtr<CefWindow> window) override;
  bool CanResize(CefRefPtr<CefWindow> window) override;
  bool CanMaximize(CefRefPtr<CefWindow> window) override;
  bool CanMinimize(CefRefPtr<CefWindow> window) override;
  bool CanClose(CefRefPtr<CefWindow> window) override;
  CefSize GetPreferredSize(CefRefPtr<CefView> view) override;
  CefSize GetMinimumSize(CefRefPtr<CefView> view) override;
  CefSize GetMaximumSize(CefRefPtr<CefView> view) override;

 private:
  IMPLEMENT_REFCOUNTING(RecordingWindowDelegate);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_RECORDING_WINDOW_DELEGATE_H_
