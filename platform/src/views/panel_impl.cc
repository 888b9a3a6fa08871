/*
 * Makes a panel by handing a shown view container to the core and then attaching the delegate.
 */
#include "src/views/panel_impl.h"

#include <utility>

#include "include/base/thread_checks.h"

namespace platform::views {

PanelImpl::PanelImpl(CefRefPtr<CefPanelDelegate> delegate) {
  REQUIRE_UI_THREAD();
  GRefPtr<GtkWidget> container = GRefPtr<GtkWidget>::Adopt(ViewContainerNew());
  gtk_widget_show(container.get());
  // One widget plays both parts; without a container the core would refuse children.
  InitCore(container, container);
  core()->set_delegate(std::move(delegate));
}

}  // namespace platform::views

// static
CefRefPtr<CefPanel> CefPanel::CreatePanel(
    CefRefPtr<CefPanelDelegate> delegate) {
  REQUIRE_UI_THREAD();
  return new platform::views::PanelImpl(std::move(delegate));
}
