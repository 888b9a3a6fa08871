/*
 * Supplies what root window implementations share: the defaults a configuration takes from the
 * main context, the ids that tie a popup to its opener, and a thread-safe reference count. The
 * last Release hands the object to DeleteOnMainThread, which deletes it at once on the UI thread
 * or posts itself there.
 */
#include "handler/root_window.h"

#include "context/main_context.h"
#include "include/base/cef_bind.h"
#include "include/cef_task.h"

namespace client {

// The member |command_line| is declared first and so is set before |with_controls| reads it;
// "this->" matters there, because the plain name is the parameter, which may be null.
RootWindowConfig::RootWindowConfig(CefRefPtr<CefCommandLine> command_line)
    : command_line(command_line ? command_line
                                : MainContext::Get()->GetCommandLine()),
      use_views(MainContext::Get()->UseViewsGlobal()),
      use_alloy_style(MainContext::Get()->UseAlloyStyleGlobal()),
      with_controls(!this->command_line->HasSwitch("hide-controls")),
      url(MainContext::Get()->GetMainURL()) {}

// static
void DeleteOnMainThread::Destruct(const RootWindow* window) {
  if (CefCurrentlyOn(TID_UI)) {
    delete window;
    return;
  }
  // Unretained: a bound reference would bring the dead object back.
  CefPostTask(TID_UI, base::BindOnce(&DeleteOnMainThread::Destruct,
                                     base::Unretained(window)));
}

RootWindow::RootWindow(bool use_alloy_style)
    : use_alloy_style_(use_alloy_style) {}

RootWindow::~RootWindow() = default;

bool RootWindow::IsWindowCreated() const {
  return window_created_;
}

void RootWindow::SetPopupId(int opener_browser_id, int popup_id) {
  opener_browser_id_ = opener_browser_id;
  popup_id_ = popup_id;
}

// With 7 and 3 stored, (7, 3) and (7, -1) match but (7, 4) does not; a stored 0 means unset and
// matches nothing.
bool RootWindow::IsPopupIdMatch(int opener_browser_id, int popup_id) const {
  if (opener_browser_id_ == 0 || popup_id_ == 0)
    return false;
  if (opener_browser_id_ != opener_browser_id)
    return false;
  return popup_id < 0 || popup_id_ == popup_id;
}

void RootWindow::AddRef() const {
  ref_count_.AddRef();
}

bool RootWindow::Release() const {
  if (!ref_count_.Release())
    return false;
  // The object may be gone when this returns, so no member may be used after it.
  DeleteOnMainThread::Destruct(this);
  return true;
}

bool RootWindow::HasOneRef() const {
  return ref_count_.HasOneRef();
}

bool RootWindow::HasAtLeastOneRef() const {
  return ref_count_.HasAtLeastOneRef();
}

}  // namespace client
