/*
 * Answers a window's questions from public fields that a test sets beforehand, and writes each
 * call into one event list. Questions and notifications share that list, so a test can check their
 * relative order; Notifications() filters the questions out again by name.
 */
#include "tests/support/recording_window_delegate.h"

#include <algorithm>

namespace test_support {
namespace {

// Goes by the prefix alone: a notification recorded under a name that starts with Get, Can or Is
// would be dropped by Notifications().
bool IsQuery(const std::string& event) {
  return event.starts_with("Get") || event.starts_with("Can") ||
         event.starts_with("Is");
}

}  // namespace

// Compares whole names: "Deactivated" does not count as "Activated", and "FullscreenTransition"
// without its ":0" or ":1" finds nothing.
int RecordingWindowDelegate::Count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// Keeps the order and leaves events unchanged: GetInitialBounds, OnWindowCreated, CanClose becomes
// just OnWindowCreated.
std::vector<std::string> RecordingWindowDelegate::Notifications() const {
  std::vector<std::string> result;
  for (const std::string& event : events) {
    if (!IsQuery(event))
      result.push_back(event);
  }
  return result;
}

void RecordingWindowDelegate::OnWindowCreated(CefRefPtr<CefWindow> window) {
  events.push_back("OnWindowCreated");
}

void RecordingWindowDelegate::OnWindowClosing(CefRefPtr<CefWindow> window) {
  events.push_back("OnWindowClosing");
}

void RecordingWindowDelegate::OnWindowDestroyed(CefRefPtr<CefWindow> window) {
  events.push_back("OnWindowDestroyed");
}

void RecordingWindowDelegate::OnWindowActivationChanged(
    CefRefPtr<CefWindow> window,
    bool active) {
  events.push_back(active ? "Activated" : "Deactivated");
}

void RecordingWindowDelegate::OnWindowBoundsChanged(CefRefPtr<CefWindow> window,
                                                    const CefRect& new_bounds) {
  events.push_back("OnWindowBoundsChanged");
  // Pushed together with the event, so the n-th rectangle belongs to the n-th
  // "OnWindowBoundsChanged".
  bounds_changes.push_back(new_bounds);
}

void RecordingWindowDelegate::OnWindowFullscreenTransition(
    CefRefPtr<CefWindow> window,
    bool is_completed) {
  events.push_back(is_completed ? "FullscreenTransition:1"
                                : "FullscreenTransition:0");
}

CefRect RecordingWindowDelegate::GetInitialBounds(CefRefPtr<CefWindow> window) {
  events.push_back("GetInitialBounds");
  return initial_bounds;
}

bool RecordingWindowDelegate::IsFrameless(CefRefPtr<CefWindow> window) {
  events.push_back("IsFrameless");
  return frameless;
}

bool RecordingWindowDelegate::CanResize(CefRefPtr<CefWindow> window) {
  events.push_back("CanResize");
  return can_resize;
}

// Follows can_resize, as CanMinimize does, so a test cannot steer the three answers separately;
// only the recorded names tell them apart.
bool RecordingWindowDelegate::CanMaximize(CefRefPtr<CefWindow> window) {
  events.push_back("CanMaximize");
  return can_resize;
}

bool RecordingWindowDelegate::CanMinimize(CefRefPtr<CefWindow> window) {
  events.push_back("CanMinimize");
  return can_resize;
}

bool RecordingWindowDelegate::CanClose(CefRefPtr<CefWindow> window) {
  events.push_back("CanClose");
  return can_close;
}

// An empty size, here and in the two methods below, is also the default answer of the base class,
// so recording the call does not change the layout.
CefSize RecordingWindowDelegate::GetPreferredSize(CefRefPtr<CefView> view) {
  events.push_back("GetPreferredSize");
  return CefSize();
}

CefSize RecordingWindowDelegate::GetMinimumSize(CefRefPtr<CefView> view) {
  events.push_back("GetMinimumSize");
  return CefSize();
}

CefSize RecordingWindowDelegate::GetMaximumSize(CefRefPtr<CefView> view) {
  events.push_back("GetMaximumSize");
  return CefSize();
}

}  // namespace test_support
