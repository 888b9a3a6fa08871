// The frames of one page that have a document, by the engine's frame id.
// The extension API has no lookup by id, so the page agent keeps this map
// to run script in, or navigate, a frame the browser names.
//
// Frames are watched through weak references: when a frame object goes, it
// leaves the map and |on_destroyed| runs with its id. Frames the registry
// forgets on purpose (the main frame got a new document, so the old
// sub-frames are gone for the browser) are not reported again.
//
// Threading: the web process's main thread; |on_destroyed| runs there too,
// from inside the frame's finalization, so it must not touch the frame.
#ifndef PLATFORM_WEB_EXTENSION_FRAME_REGISTRY_H_
#define PLATFORM_WEB_EXTENSION_FRAME_REGISTRY_H_

#include <webkit2/webkit-web-extension.h>

#include <functional>
#include <map>
#include <memory>

namespace web_extension {

class FrameRegistry {
 public:
  using DestroyedCallback = std::function<void(guint64 frame_id)>;

  explicit FrameRegistry(DestroyedCallback on_destroyed);
  FrameRegistry(const FrameRegistry&) = delete;
  FrameRegistry& operator=(const FrameRegistry&) = delete;
  // Stops watching without reporting anything.
  ~FrameRegistry();

  // Remembers |frame| under its id (a different object with that id
  // replaces the old one).
  void Add(WebKitFrame* frame);
  // Borrowed; null for an unknown or destroyed frame.
  WebKitFrame* Find(guint64 frame_id) const;
  // Forgets every frame except |frame_id|, without reporting them.
  void ForgetAllExcept(guint64 frame_id);
  size_t size() const { return entries_.size(); }

 private:
  // One watched frame; removes its weak reference when it goes first.
  class Entry;

  static void OnFrameFinalized(gpointer data, GObject* where_the_frame_was);

  DestroyedCallback on_destroyed_;
  std::map<guint64, std::unique_ptr<Entry>> entries_;
};

}  // namespace web_extension

#endif  // PLATFORM_WEB_EXTENSION_FRAME_REGISTRY_H_
