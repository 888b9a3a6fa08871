// The screen-relay library of the Frameworks folder
// (helpers/screen_relay/screen_relay.h), loaded with dlopen when the page
// first asks for the relay window and kept loaded from then on: the
// library's window may still have work queued on the UI thread. A load
// that failed is tried again at the next Load.
//
// Threading: the handler's task thread. The library's callback runs on the
// UI thread.
#ifndef BRIDGE_SCREEN_RELAY_LIBRARY_H_
#define BRIDGE_SCREEN_RELAY_LIBRARY_H_

#include <string>

namespace client::browser::tavri {

class ScreenRelayLibrary {
 public:
  using PositionCallback = void (*)(float x,
                                    float y,
                                    float w,
                                    float h,
                                    unsigned screen_id,
                                    void* context);

  // <root>/Frameworks/libscreen_relay.so of the running client's tree.
  static std::string DefaultPath();

  explicit ScreenRelayLibrary(std::string path = DefaultPath());
  ScreenRelayLibrary(const ScreenRelayLibrary&) = delete;
  ScreenRelayLibrary& operator=(const ScreenRelayLibrary&) = delete;

  // Loads the library and finds both its functions, unless that was done;
  // false, and logged, when either is missing.
  bool Load();
  bool loaded() const { return show_ && close_; }

  // Need loaded().
  void Show(PositionCallback callback, void* context);
  // Nothing when not loaded.
  void Close();

 private:
  const std::string path_;
  void* handle_ = nullptr;
  void (*show_)(PositionCallback, void*) = nullptr;
  void (*close_)() = nullptr;
};

}  // namespace client::browser::tavri

#endif  // BRIDGE_SCREEN_RELAY_LIBRARY_H_
