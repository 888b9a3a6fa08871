// CSS of one widget only (its own style context, not its children's), set as
// a whole and replaced on each Set.
//
// Threading: UI thread only.
#ifndef PLATFORM_SRC_VIEWS_WIDGET_STYLE_H_
#define PLATFORM_SRC_VIEWS_WIDGET_STYLE_H_

#include <gtk/gtk.h>

#include <string>

#include "src/glib/g_ref_ptr.h"

namespace platform::views {

class WidgetStyle {
 public:
  // A higher |priority| wins over a lower one on the same widget.
  explicit WidgetStyle(GtkWidget* widget,
                       guint priority = GTK_STYLE_PROVIDER_PRIORITY_USER + 1);
  WidgetStyle(const WidgetStyle&) = delete;
  WidgetStyle& operator=(const WidgetStyle&) = delete;
  ~WidgetStyle();

  // |declarations| apply to the widget, e.g. "color: red;".
  void Set(const std::string& declarations);

 private:
  GRefPtr<GtkWidget> widget_;
  GRefPtr<GtkCssProvider> provider_;
  std::string current_;
};

}  // namespace platform::views

#endif  // PLATFORM_SRC_VIEWS_WIDGET_STYLE_H_
