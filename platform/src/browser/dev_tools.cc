#include "src/browser/dev_tools.h"

#include "src/browser/browser_impl.h"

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
gboolean DevTools::OnAttach(WebKitWebInspector*, gpointer) {
  return TRUE;  // stays in its own window
}

// static
void DevTools::OnClosed(WebKitWebInspector*, gpointer self) {
  static_cast<DevTools*>(self)->open_ = false;
}

}  // namespace platform
