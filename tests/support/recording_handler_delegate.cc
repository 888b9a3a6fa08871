/*
 * Keeps a log of delegate callbacks for tests to inspect. The callbacks pass their name to Record,
 * which appends it to one shared, ordered list; those with a value worth checking also add it to a
 * list of its own. CloseAndWait relies on the same log, through Count, to notice that a browser
 * has closed.
 */
#include "tests/support/recording_handler_delegate.h"

#include <algorithm>

#include "include/cef_task.h"
#include "tests/support/browser_test_env.h"

namespace test_support {

int RecordingHandlerDelegate::Count(const std::string& event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// The count is taken before closing, so earlier closes do not satisfy the wait and one reported
// during CloseBrowser is not missed. Passing true forces the close past any unload prompt. A null
// or invalid browser counts as closed already.
bool RecordingHandlerDelegate::CloseAndWait(CefRefPtr<CefBrowser> browser) {
  if (!browser || !browser->IsValid())
    return true;
  const int closed = Count("OnBrowserClosed");
  browser->GetHost()->CloseBrowser(true);
  return RunUntil([&] { return Count("OnBrowserClosed") > closed; });
}

// A call from another thread is counted, not refused, so a test can check afterwards that the
// count stayed at zero.
void RecordingHandlerDelegate::Record(const char* event) {
  if (!CefCurrentlyOn(TID_UI))
    ++off_main_thread_calls;
  events.push_back(event);
}

void RecordingHandlerDelegate::OnBrowserCreated(CefRefPtr<CefBrowser>) {
  Record("OnBrowserCreated");
}

void RecordingHandlerDelegate::OnBrowserClosing(CefRefPtr<CefBrowser>) {
  Record("OnBrowserClosing");
}

void RecordingHandlerDelegate::OnBrowserClosed(CefRefPtr<CefBrowser>) {
  Record("OnBrowserClosed");
}

void RecordingHandlerDelegate::OnSetAddress(const std::string& url) {
  Record("OnSetAddress");
  addresses.push_back(url);
}

void RecordingHandlerDelegate::OnSetTitle(const std::string& title) {
  Record("OnSetTitle");
  titles.push_back(title);
}

void RecordingHandlerDelegate::OnSetFavicon(CefRefPtr<CefImage> image) {
  Record("OnSetFavicon");
  favicons.push_back(image);
}

void RecordingHandlerDelegate::OnSetFullscreen(bool fullscreen) {
  Record("OnSetFullscreen");
  fullscreen_states.push_back(fullscreen);
}

void RecordingHandlerDelegate::OnAutoResize(const CefSize& new_size) {
  Record("OnAutoResize");
  auto_sizes.push_back(new_size);
}

void RecordingHandlerDelegate::OnContentsBounds(const CefRect& new_bounds) {
  Record("OnContentsBounds");
  contents_bounds.push_back(new_bounds);
}

// Only the loading flag is kept; the two history flags are dropped.
void RecordingHandlerDelegate::OnSetLoadingState(bool isLoading,
                                                 bool canGoBack,
                                                 bool canGoForward) {
  Record("OnSetLoadingState");
  loading_states.push_back(isLoading);
}

void RecordingHandlerDelegate::OnSetDraggableRegions(
    const std::vector<CefDraggableRegion>& regions) {
  Record("OnSetDraggableRegions");
  draggable_regions.push_back(regions);
}

// The test picks the answer beforehand through cancel_focus.
bool RecordingHandlerDelegate::OnSetFocus(cef_focus_source_t source) {
  Record("OnSetFocus");
  return cancel_focus;
}

void RecordingHandlerDelegate::OnTakeFocus(bool next) {
  Record("OnTakeFocus");
  take_focus.push_back(next);
}

// The menu is left as it came; only the call is noted.
void RecordingHandlerDelegate::OnBeforeContextMenu(CefRefPtr<CefMenuModel>) {
  Record("OnBeforeContextMenu");
}

// Without a rectangle set by the test, |rect| is left untouched and the answer is false.
bool RecordingHandlerDelegate::GetRootWindowScreenRect(CefRect& rect) {
  Record("GetRootWindowScreenRect");
  if (has_screen_rect)
    rect = screen_rect;
  return has_screen_rect;
}

}  // namespace test_support
