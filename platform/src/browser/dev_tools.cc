#include "src/browser/dev_tools.h"

#include "src/browser/browser_impl.h"
#include "src/glib/g_ref_ptr.h"

namespace platform {

DevTools::DevTools(BrowserImpl* browser) : browser_(browser) {}

DevTools::~DevTools() = default;

void DevTools::Disconnect() {
  Close();
  connections_.clear();
  inspector_ = nullptr;
}

WebKitWebInspector* DevTools::Inspector() {
  if (inspector_)
    return inspector_;
  WebKitWebView* view = browser_->web_view();
  webkit_settings_set_enable_developer_extras(
      webkit_web_view_get_settings(view), TRUE);
  // Owned by the view.
  inspector_ = webkit_web_view_get_inspector(view);
  connections_.push_back(GSignalConnection::Connect(
      inspector_, "attach", G_CALLBACK(&DevTools::OnAttach), this));
  connections_.push_back(GSignalConnection::Connect(
      inspector_, "closed", G_CALLBACK(&DevTools::OnClosed), this));
  return inspector_;
}

void DevTools::Show() {
  if (!browser_->IsValid())
    return;
  WebKitWebInspector* inspector = Inspector();
  open_ = true;
  webkit_web_inspector_show(inspector);
  if (webkit_web_inspector_is_attached(inspector))
    webkit_web_inspector_detach(inspector);
}

void DevTools::Close() {
  if (!open_ || !inspector_)
    return;
  open_ = false;
  webkit_web_inspector_close(inspector_);
}

// static
gboolean DevTools::OnAttach(WebKitWebInspector* inspector, gpointer) {
  // The engine starts the inspector inside a window that has room for it.
  // Refusing that leaves it in no window at all (the engine closes it), so
  // it is let in and moved to a window of its own once the attach is done.
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &DevTools::DetachAttached,
                  new GRefPtr<WebKitWebInspector>(
                      GRefPtr<WebKitWebInspector>::Ref(inspector)),
                  [](gpointer held) {
                    delete static_cast<GRefPtr<WebKitWebInspector>*>(held);
                  });
  return FALSE;
}

// static
gboolean DevTools::DetachAttached(gpointer held) {
  WebKitWebInspector* inspector =
      static_cast<GRefPtr<WebKitWebInspector>*>(held)->get();
  if (webkit_web_inspector_is_attached(inspector))
    webkit_web_inspector_detach(inspector);
  return G_SOURCE_REMOVE;
}

// static
void DevTools::OnClosed(WebKitWebInspector*, gpointer self) {
  static_cast<DevTools*>(self)->open_ = false;
}

}  // namespace platform
