// A client handler delegate for tests: records every call in order, counts
// calls that arrive off the main thread, and lets a test steer the answers
// of OnSetFocus and GetRootWindowScreenRect.
//
// Threading: the delegate expects the main (UI) thread, which runs the
// tests; calls elsewhere are counted in off_main_thread_calls.
#ifndef TESTS_SUPPORT_RECORDING_HANDLER_DELEGATE_H_
#define TESTS_SUPPORT_RECORDING_HANDLER_DELEGATE_H_

#include <atomic>
#include <string>
#include <vector>

#include "handler/client_handler.h"

namespace test_support {

class RecordingHandlerDelegate : public client::ClientHandler::Delegate {
 public:
  RecordingHandlerDelegate() = default;
  ~RecordingHandlerDelegate() override = default;
  RecordingHandlerDelegate(const RecordingHandlerDelegate&) = delete;
  RecordingHandlerDelegate& operator=(const RecordingHandlerDelegate&) = delete;

  // Operation names in the order they came ("OnBrowserCreated"...).
  std::vector<std::string> events;
  std::vector<std::string> addresses;
  std::vector<std::string> titles;
  std::vector<bool> loading_states;
  std::vector<bool> fullscreen_states;
  std::vector<CefSize> auto_sizes;
  std::vector<CefRect> contents_bounds;
  std::vector<std::vector<CefDraggableRegion>> draggable_regions;
  std::vector<bool> take_focus;
  std::vector<CefRefPtr<CefImage>> favicons;
  std::atomic<int> off_main_thread_calls{0};

  bool use_views = true;
  bool use_alloy_style = true;
  bool cancel_focus = false;
  bool has_screen_rect = false;
  CefRect screen_rect;

  int Count(const std::string& event) const;
  // Closes |browser| when it is still open and waits until this delegate
  // hears that it closed; false if it did not in time.
  bool CloseAndWait(CefRefPtr<CefBrowser> browser);

  bool UseViews() const override { return use_views; }
  bool UseAlloyStyle() const override { return use_alloy_style; }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosing(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserClosed(CefRefPtr<CefBrowser> browser) override;
  void OnSetAddress(const std::string& url) override;
  void OnSetTitle(const std::string& title) override;
  void OnSetFavicon(CefRefPtr<CefImage> image) override;
  void OnSetFullscreen(bool fullscreen) override;
  void OnAutoResize(const CefSize& new_size) override;
  void OnContentsBounds(const CefRect& new_bounds) override;
  void OnSetLoadingState(bool isLoading,
                         bool canGoBack,
                         bool canGoForward) override;
  void OnSetDraggableRegions(
      const std::vector<CefDraggableRegion>& regions) override;
  bool OnSetFocus(cef_focus_source_t source) override;
  void OnTakeFocus(bool next) override;
  void OnBeforeContextMenu(CefRefPtr<CefMenuModel> model) override;
  bool GetRootWindowScreenRect(CefRect& rect) override;

 private:
  void Record(const char* event);
};

}  // namespace test_support

#endif  // TESTS_SUPPORT_RECORDING_HANDLER_DELEGATE_H_
