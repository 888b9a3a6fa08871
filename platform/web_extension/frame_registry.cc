/*
 * Maps frame ids to frames without keeping the frames alive. Each Entry holds a raw pointer and a
 * weak reference, and the finalization of a frame removes its entry and then reports the id
 * through the callback. Entries dropped in other ways are not reported.
 */
#include "web_extension/frame_registry.h"

#include <utility>

namespace web_extension {

class FrameRegistry::Entry {
 public:
  Entry(FrameRegistry* owner, WebKitFrame* frame)
      : owner_(owner), id_(webkit_frame_get_id(frame)), frame_(frame) {
    g_object_weak_ref(G_OBJECT(frame_), &FrameRegistry::OnFrameFinalized, this);
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() {
    // Null after Detach, when GObject has already used up the weak reference and there is nothing
    // left to remove.
    if (frame_)
      g_object_weak_unref(G_OBJECT(frame_), &FrameRegistry::OnFrameFinalized,
                          this);
  }

  FrameRegistry* owner() const { return owner_; }
  guint64 id() const { return id_; }
  WebKitFrame* frame() const { return frame_; }
  // The frame is being finalized: its weak reference is already spent.
  void Detach() { frame_ = nullptr; }

 private:
  FrameRegistry* const owner_;
  const guint64 id_;
  WebKitFrame* frame_;
};

FrameRegistry::FrameRegistry(DestroyedCallback on_destroyed)
    : on_destroyed_(std::move(on_destroyed)) {}

FrameRegistry::~FrameRegistry() = default;

void FrameRegistry::Add(WebKitFrame* frame) {
  const guint64 id = webkit_frame_get_id(frame);
  auto it = entries_.find(id);
  if (it != entries_.end() && it->second->frame() == frame)
    return;
  // A different frame with the same id replaces the entry. Destroying the old Entry drops its weak
  // reference, so the old frame's end cannot erase the new entry.
  entries_.insert_or_assign(id, std::make_unique<Entry>(this, frame));
}

WebKitFrame* FrameRegistry::Find(guint64 frame_id) const {
  auto it = entries_.find(frame_id);
  return it == entries_.end() ? nullptr : it->second->frame();
}

void FrameRegistry::ForgetAllExcept(guint64 frame_id) {
  std::erase_if(entries_, [frame_id](const auto& entry) {
    return entry.first != frame_id;
  });
}

// static
void FrameRegistry::OnFrameFinalized(gpointer data, GObject*) {
  auto* entry = static_cast<Entry*>(data);
  entry->Detach();
  FrameRegistry* owner = entry->owner();
  // Copied out first, because the erase below destroys |entry|.
  const guint64 id = entry->id();
  owner->entries_.erase(id);  // Deletes |entry|.
  if (owner->on_destroyed_)
    owner->on_destroyed_(id);
}

}  // namespace web_extension
