// The widget behind every panel and browser view: a no-window container that
// lets its owner measure and place the children (no toolkit box rules, so a
// layout is applied in one pass without flicker) and paints its CSS
// background.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_VIEW_CONTAINER_H_
#define PLATFORM_SRC_VIEWS_VIEW_CONTAINER_H_

#include <gtk/gtk.h>

#include "include/cef_types_geometry.h"

namespace platform::views {

class ViewContainerClient {
 public:
  virtual void MeasureContainer(CefSize* minimum, CefSize* natural) = 0;
  // Every child has been measured; place them inside |allocation| (in the
  // coordinates the toolkit allocates in).
  virtual void LayoutContainer(const GtkAllocation& allocation) = 0;

 protected:
  virtual ~ViewContainerClient() = default;
};

// A new (floating) container. Without a client each child fills it.
GtkWidget* ViewContainerNew();
// |client| must outlive the container or be reset to null first.
void ViewContainerSetClient(GtkWidget* container, ViewContainerClient* client);

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_VIEW_CONTAINER_H_
