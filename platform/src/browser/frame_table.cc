/*
 * Mirrors the web process's frame reports in one main frame and a list of sub-frames. A document
 * report creates or updates a frame, a destruction removes it, and a frame that leaves is
 * invalidated so it lets go of the browser. Once set, closed_ stays true and stops Main() from
 * making new placeholders.
 */
#include "src/browser/frame_table.h"

#include <algorithm>

#include "src/browser/browser_impl.h"

namespace platform {

FrameTable::FrameTable(BrowserImpl* browser) : browser_(browser) {}

FrameTable::~FrameTable() {
  Close();
}

CefRefPtr<FrameImpl> FrameTable::Main() {
  if (!main_ && !closed_)
    main_ = new FrameImpl(browser_, 0, true);
  return main_;
}

CefRefPtr<FrameImpl> FrameTable::Find(uint64_t engine_id) const {
  // Zero is the placeholder's id, so it must never match.
  if (engine_id == 0)
    return nullptr;
  if (main_ && main_->engine_id() == engine_id)
    return main_;
  for (const CefRefPtr<FrameImpl>& frame : sub_frames_) {
    if (frame->engine_id() == engine_id)
      return frame;
  }
  return nullptr;
}

CefRefPtr<FrameImpl> FrameTable::FindByName(const std::string& name) const {
  if (main_ && main_->GetName().ToString() == name)
    return main_;
  for (const CefRefPtr<FrameImpl>& frame : sub_frames_) {
    if (frame->GetName().ToString() == name)
      return frame;
  }
  return nullptr;
}

std::vector<CefRefPtr<FrameImpl>> FrameTable::All() {
  std::vector<CefRefPtr<FrameImpl>> frames;
  if (CefRefPtr<FrameImpl> main = Main())
    frames.push_back(main);
  frames.insert(frames.end(), sub_frames_.begin(), sub_frames_.end());
  return frames;
}

void FrameTable::OnDocument(uint64_t engine_id,
                            bool is_main,
                            const std::string& url,
                            const std::string& name) {
  if (closed_ || engine_id == 0)
    return;
  if (is_main) {
    DropSubFrames();
    CefRefPtr<FrameImpl> main = Main();
    // A report of id 7 fills the placeholder in place; a later id 9 invalidates that object and
    // numbers a fresh one. Repeating id 9 keeps the object.
    if (main->engine_id() != engine_id) {
      if (main->engine_id() != 0)
        ReplaceMain();
      // Uses main_ rather than main, which may by now be the replaced frame.
      main_->AssignEngineId(engine_id);
    }
    main_->SetDocument(url, name);
    return;
  }
  // A main frame's id never names a sub-frame; a report that says so is
  // not to be believed.
  if (main_ && main_->engine_id() == engine_id)
    return;
  CefRefPtr<FrameImpl> frame = Find(engine_id);
  if (!frame) {
    frame = new FrameImpl(browser_, engine_id, false);
    sub_frames_.push_back(frame);
  }
  frame->SetDocument(url, name);
}

void FrameTable::OnDestroyed(uint64_t engine_id) {
  if (main_ && main_->engine_id() == engine_id) {
    DropSubFrames();
    ReplaceMain();
    return;
  }
  auto it = std::find_if(sub_frames_.begin(), sub_frames_.end(),
                         [engine_id](const CefRefPtr<FrameImpl>& frame) {
                           return frame->engine_id() == engine_id;
                         });
  if (it == sub_frames_.end())
    return;
  (*it)->Invalidate();
  sub_frames_.erase(it);
}

void FrameTable::OnProcessGone() {
  DropSubFrames();
  ReplaceMain();
}

void FrameTable::Close() {
  // Set first, so a Main() call during teardown cannot create another frame.
  closed_ = true;
  DropSubFrames();
  if (CefRefPtr<FrameImpl> main = std::move(main_))
    main->Invalidate();
}

void FrameTable::DropSubFrames() {
  std::vector<CefRefPtr<FrameImpl>> dropped;
  // Emptying the member first keeps the loop below intact should Invalidate() lead back into the
  // table.
  dropped.swap(sub_frames_);
  for (const CefRefPtr<FrameImpl>& frame : dropped)
    frame->Invalidate();
}

void FrameTable::ReplaceMain() {
  // Moving out leaves main_ null, which Main() needs to build the new placeholder; on a closed
  // table it stays null.
  if (CefRefPtr<FrameImpl> old = std::move(main_))
    old->Invalidate();
  Main();
}

}  // namespace platform
